// The user and alias files, their opening, the tree root and record reads.
#include "userfile/userfiles.h"

#include <string>

namespace {

// A read of the user file that came back short is told with what the file
// says of itself: its header (when that was read) and its size.
Error WithFacts(Error error, UserFiles& files) {
  const TransferFailed* failed = error.As<TransferFailed>();
  if (failed == nullptr || failed->file.reason != HostReason::kEndOfFile) return error;
  UserFileShort facts;
  facts.file = failed->file;
  facts.bytes = failed->bytes;
  facts.headerRead = files.user.opened && files.user.file.open &&
                     !(failed->bytes.position == 0 && failed->operation == FileOperation::kRead);
  facts.recsize = files.user.recsize;
  facts.base = files.user.base;
  std::uint32_t size = 0;
  if (FileSizeOf(files.user.file, &size).ok()) facts.size = size;
  return Error::Of(std::move(facts));
}

// A user file whose records are smaller than a user record is refused, since
// reading one would take in part of the next.
Error CheckRecordSize(const UserFiles& files) {
  if (files.user.recsize >= kUserRecordSize) return Error{};
  return Error::Of(
      RecordsTooSmall{AttemptOn(files.user.file, HostError{kDosInvalidData, HostReason::kOther}),
                      files.user.recsize});
}

// The alias file is optional: one that cannot be opened is left out, but
// one that opens must hold its header and its block.
Error OpenAliasFile(UserFiles& files, std::string_view dataDirectory, const Waiting& waiting) {
  if (!SetFilePath(files.alias.file, std::string(dataDirectory) + "ALIAS.QRD").ok()) {
    return Error{};
  }
  files.alias.role = FileRole::kAliasFile;
  Error alias = OpenRecordFile(files.alias, waiting);
  if (alias.As<OpenFailed>() != nullptr) return Error{};
  if (alias) return alias;
  std::uint8_t block[kAliasBlockSize];
  return ReadAt(files.alias.file, FileRole::kAliasFile, block, kRecordFileHeaderSize,
                kAliasBlockSize, waiting);
}

}  // namespace

Error OpenUserFileAlone(UserFiles& files, std::string_view hostPath, const Waiting& waiting) {
  files.user.role = FileRole::kUserFile;
  Error opened = OpenRecordFileForReading(files.user, hostPath, waiting);
  if (OpenFailed* failed = opened.As<OpenFailed>()) failed->given = true;
  if (opened) return WithFacts(std::move(opened), files);
  return CheckRecordSize(files);
}

Error OpenUserFiles(UserFiles& files, std::string_view dataDirectory, const Waiting& waiting) {
  files.user.role = FileRole::kUserFile;
  HostError set = SetFilePath(files.user.file, std::string(dataDirectory) + "USER.QRD");
  if (!set.ok()) return OpenFailure(files.user.file, FileRole::kUserFile, set);
  if (Error opened = OpenRecordFile(files.user, waiting))
    return WithFacts(std::move(opened), files);
  if (Error checked = CheckRecordSize(files)) return checked;
  return OpenAliasFile(files, dataDirectory, waiting);
}

Error ReadTreeRoot(UserFiles& files, std::int32_t* root, const Waiting& waiting) {
  TreeHeader header;
  if (Error read = ReadAt(files.user.file, FileRole::kUserFile, header.bytes, kTreeHeaderPosition,
                          kTreeHeaderSize, waiting)) {
    return WithFacts(std::move(read), files);
  }
  *root = ReadInt32(header, treeheader::root);
  return Error{};
}

Error ReadUserRecord(UserFiles& files, std::int32_t n, UserRecord& record, const Waiting& waiting) {
  Error read = ReadAt(files.user.file, FileRole::kUserFile, record.bytes,
                      RecordPosition(files.user, n), kUserRecordSize, waiting);
  if (read) [[unlikely]]
    return WithFacts(std::move(read), files);
  return read;
}

Error ReadUserRecords(UserFiles& files, std::int32_t first, std::uint16_t count,
                      std::uint8_t* bytes, const Waiting& waiting) {
  std::uint32_t length = static_cast<std::uint32_t>(count) * files.user.recsize;
  if (Error read =
          ReadAt(files.user.file, FileRole::kUserFile, bytes, RecordPosition(files.user, first),
                 static_cast<std::uint16_t>(length), waiting)) {
    return WithFacts(std::move(read), files);
  }
  return Error{};
}

Error CountUserRecords(UserFiles& files, RecordCount* count) {
  if (Error sized = SizeOf(files.user.file, FileRole::kUserFile, &count->size)) return sized;
  std::uint32_t base = files.user.base > 0 ? static_cast<std::uint32_t>(files.user.base) : 0;
  std::uint32_t after = count->size > base ? count->size - base : 0;
  count->records = after / files.user.recsize;
  count->trailing = after % files.user.recsize;
  return Error{};
}

bool IsUnusedRecord(const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

void CloseUserFiles(UserFiles& files) {
  CloseRecordFile(files.user);
  CloseRecordFile(files.alias);
}
