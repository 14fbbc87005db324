// The user and alias files, their opening, the tree root and record reads.
#include "userfile/userfiles.h"

#include <string>

namespace {

// A failed read of the user file, with what the file says of itself: its
// header (when that was read) and its size.
IoError WithFacts(IoError error, UserFiles& files) {
  UserFileFacts& facts = error.userFile;
  facts.known = true;
  facts.headerRead = files.user.opened && files.user.file.open &&
                     !(error.position == 0 && error.operation == FileOperation::kRead);
  facts.recsize = files.user.recsize;
  facts.base = files.user.base;
  if (!FileSizeOf(files.user.file, &facts.size).ok()) facts.known = false;
  return error;
}

// A user file whose records are smaller than a user record is refused, since
// reading one would take in part of the next.
IoError CheckRecordSize(const UserFiles& files) {
  if (files.user.recsize >= kUserRecordSize) return IoError{};
  IoError small = FailedOn(files.user.file, FileRole::kUserFile, Fault::kRecordTooSmall,
                           FileOperation::kRead, HostError{kDosInvalidData, HostReason::kOther});
  small.value = files.user.recsize;
  return small;
}

// The alias file is optional: one that cannot be opened is left out, but
// one that opens must hold its header and its block.
IoError OpenAliasFile(UserFiles& files, std::string_view dataDirectory, const Waiting& waiting) {
  if (!SetFilePath(files.alias.file, std::string(dataDirectory) + "ALIAS.QRD").ok()) {
    return IoError{};
  }
  files.alias.role = FileRole::kAliasFile;
  IoError alias = OpenRecordFile(files.alias, waiting);
  if (alias.fault == Fault::kNotOpened) return IoError{};
  if (!alias.ok()) return alias;
  std::uint8_t block[kAliasBlockSize];
  return ReadAt(files.alias.file, FileRole::kAliasFile, block, kRecordFileHeaderSize,
                kAliasBlockSize, waiting);
}

}  // namespace

IoError OpenUserFileAlone(UserFiles& files, std::string_view hostPath, const Waiting& waiting) {
  files.user.role = FileRole::kUserFile;
  IoError opened = OpenRecordFileForReading(files.user, hostPath, waiting);
  if (opened.fault == Fault::kFileError) opened = WithFacts(opened, files);
  opened.givenFile = true;
  if (!opened.ok()) return opened;
  IoError checked = CheckRecordSize(files);
  checked.givenFile = true;
  return checked;
}

IoError OpenUserFiles(UserFiles& files, std::string_view dataDirectory, const Waiting& waiting) {
  files.user.role = FileRole::kUserFile;
  HostError set = SetFilePath(files.user.file, std::string(dataDirectory) + "USER.QRD");
  IoError opened = set.ok() ? OpenRecordFile(files.user, waiting)
                            : FailedOn(files.user.file, FileRole::kUserFile, Fault::kNotOpened,
                                       FileOperation::kOpen, set);
  if (opened.fault == Fault::kFileError) opened = WithFacts(opened, files);
  if (!opened.ok()) return opened;
  if (IoError checked = CheckRecordSize(files); !checked.ok()) return checked;
  return OpenAliasFile(files, dataDirectory, waiting);
}

IoError ReadTreeRoot(UserFiles& files, std::int32_t* root, const Waiting& waiting) {
  TreeHeader header;
  IoError read = ReadAt(files.user.file, FileRole::kUserFile, header.bytes, kTreeHeaderPosition,
                        kTreeHeaderSize, waiting);
  if (read.ok()) {
    *root = ReadInt32(header, treeheader::root);
    return read;
  }
  return WithFacts(read, files);
}

IoError ReadUserRecord(UserFiles& files, std::int32_t n, UserRecord& record,
                       const Waiting& waiting) {
  IoError read = ReadAt(files.user.file, FileRole::kUserFile, record.bytes,
                        RecordPosition(files.user, n), kUserRecordSize, waiting);
  return read.ok() ? read : WithFacts(read, files);
}

IoError ReadUserRecords(UserFiles& files, std::int32_t first, std::uint16_t count,
                        std::uint8_t* bytes, const Waiting& waiting) {
  std::uint32_t length = static_cast<std::uint32_t>(count) * files.user.recsize;
  IoError read =
      ReadAt(files.user.file, FileRole::kUserFile, bytes, RecordPosition(files.user, first),
             static_cast<std::uint16_t>(length), waiting);
  return read.ok() ? read : WithFacts(read, files);
}

IoError CountUserRecords(UserFiles& files, RecordCount* count) {
  if (IoError sized = SizeOf(files.user.file, FileRole::kUserFile, &count->size); !sized.ok()) {
    return sized;
  }
  std::uint32_t base = files.user.base > 0 ? static_cast<std::uint32_t>(files.user.base) : 0;
  std::uint32_t after = count->size > base ? count->size - base : 0;
  count->records = after / files.user.recsize;
  count->trailing = after % files.user.recsize;
  return IoError{};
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
