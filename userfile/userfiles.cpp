// The user and alias files, their opening, the user file's shape and the
// tree root.
#include "userfile/userfiles.h"

#include <string>

namespace {

// No system call failed here, so the error is built with an end-of-file reason of its own. The
// true says that recsize and base really came from the file's header, unlike the false in
// TooShortForItsHeader.
Error NotAUserFileError(const UserFiles& files, const UserFileShape& shape) {
  return Error::Of(
      NotAUserFile{AttemptOn(files.user.file, HostError{kDosShortRead, HostReason::kEndOfFile}),
                   shape.size, true, shape.recsize, shape.base});
}

// Records are numbered in 32 signed bits: a file of more than that many
// (512 GiB of user records) holds the rest as bytes no link can reach.
constexpr std::uint64_t kHighestRecord = 0x7FFFFFFF;

void Count(UserFileShape* shape) {
  auto base = static_cast<std::uint64_t>(shape->base);
  shape->origin = base - shape->recsize;
  std::uint64_t after = shape->size > base ? shape->size - base : 0;
  std::uint64_t records = after / shape->recsize;
  if (records > kHighestRecord) records = kHighestRecord;
  shape->records = static_cast<std::uint32_t>(records);
  shape->trailing = after - records * shape->recsize;
}

// A user file too short even for the header of a record file.
Error TooShortForItsHeader(Error error, UserFiles& files) {
  const TransferFailed* failed = error.As<TransferFailed>();
  if (failed == nullptr || failed->file.reason != HostReason::kEndOfFile) return error;
  std::uint64_t size = 0;
  if (!FileSizeOf(files.user.file, &size).ok()) return error;
  return Error::Of(NotAUserFile{failed->file, size, false, 0, 0});
}

// The alias file is optional: one that cannot be opened is left out, but
// one that opens must hold its header and its block.
Error OpenAliasFile(UserFiles& files, std::string_view dataDirectory, const Waiting& waiting,
                    Access access) {
  SetFilePath(files.alias.file, std::string(dataDirectory) + "ALIAS.QRD");
  files.alias.role = FileRole::kAliasFile;
  Error alias = OpenRecordFile(files.alias, waiting, access);
  if (alias.As<OpenFailed>() != nullptr) return Error{};
  if (alias) return alias;
  std::uint8_t block[kAliasBlockSize];
  return ReadAt(files.alias.file, FileRole::kAliasFile, block, kRecordFileHeaderSize,
                kAliasBlockSize, waiting);
}

}  // namespace

Error TakeShape(UserFiles& files, UserFileShape* shape) {
  shape->recsize = files.user.recsize;
  shape->base = files.user.base;
  if (shape->recsize < kUserRecordSize) {
    return Error::Of(
        RecordsTooSmall{AttemptOn(files.user.file, HostError{kDosInvalidData, HostReason::kOther}),
                        shape->recsize});
  }
  if (Error sized = SizeOf(files.user.file, FileRole::kUserFile, &shape->size)) return sized;
  if (shape->size < kUserHeadersSize || shape->base < static_cast<std::int32_t>(kUserHeadersSize) ||
      static_cast<std::uint64_t>(shape->base) > shape->size) {
    return NotAUserFileError(files, *shape);
  }
  Count(shape);
  return Error{};
}

Error RetakeSize(UserFiles& files, UserFileShape* shape) {
  std::uint64_t size = 0;
  if (Error sized = SizeOf(files.user.file, FileRole::kUserFile, &size)) return sized;
  // A file that other nodes shortened below its first record holds none.
  shape->size = size;
  Count(shape);
  return Error{};
}

Error OpenUserFileAlone(UserFiles& files, std::string_view hostPath, const Waiting& waiting) {
  files.user.role = FileRole::kUserFile;
  Error opened = OpenRecordFileForReading(files.user, hostPath, waiting);
  // Marks the error in place, as the path came from the caller and was not built from a data
  // directory.
  if (OpenFailed* failed = opened.As<OpenFailed>()) failed->given = true;
  if (opened) return TooShortForItsHeader(std::move(opened), files);
  return TakeShape(files, &files.shape);
}

Error OpenUserFiles(UserFiles& files, std::string_view dataDirectory, const Waiting& waiting,
                    Access access) {
  files.user.role = FileRole::kUserFile;
  SetFilePath(files.user.file, std::string(dataDirectory) + "USER.QRD");
  if (Error opened = OpenRecordFile(files.user, waiting, access)) {
    return TooShortForItsHeader(std::move(opened), files);
  }
  if (Error shaped = TakeShape(files, &files.shape)) return shaped;
  return OpenAliasFile(files, dataDirectory, waiting, access);
}

// Reads the header on each call and keeps no copy in files. On failure root is left unset.
Error ReadTreeRoot(UserFiles& files, std::int32_t* root, const Waiting& waiting) {
  TreeHeader header;
  if (Error read = ReadAt(files.user.file, FileRole::kUserFile, header.bytes, kTreeHeaderPosition,
                          kTreeHeaderSize, waiting)) {
    return read;
  }
  *root = ReadInt32(header, treeheader::root);
  return Error{};
}

// Also runs when no alias file was opened, so CloseRecordFile has to accept a RecordFile that is
// not open.
void CloseUserFiles(UserFiles& files) {
  CloseRecordFile(files.user);
  CloseRecordFile(files.alias);
}
