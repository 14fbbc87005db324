// The user and alias files, their opening, the tree root and record reads.
#include "userfile/userfiles.h"

#include <string>

namespace {

IoError InRole(IoError error, FileRole role) {
  error.role = role;
  return error;
}

// A user file whose records are smaller than a user record is refused, since
// reading one would take in part of the next.
IoError CheckRecordSize(const UserFiles& files) {
  if (files.user.recsize >= kUserRecordSize) return IoError{};
  IoError small = FailedOn(files.user.file, Fault::kRecordTooSmall, FileOperation::kRead,
                           HostError{kDosInvalidData, HostReason::kOther});
  small.role = FileRole::kUserFile;
  small.value = files.user.recsize;
  return small;
}

// The alias file is optional: one that cannot be opened is left out, but
// one that opens must hold its header and its block.
IoError OpenAliasFile(UserFiles& files, std::string_view dataDirectory, const Waiting& waiting) {
  if (!SetFilePath(files.alias.file, std::string(dataDirectory) + "ALIAS.QRD").ok()) {
    return IoError{};
  }
  IoError alias = OpenRecordFile(files.alias, waiting);
  if (alias.fault == Fault::kNotOpened) return IoError{};
  if (!alias.ok()) return InRole(alias, FileRole::kAliasFile);
  std::uint8_t block[kAliasBlockSize];
  IoError read = ReadAt(files.alias.file, block, kRecordFileHeaderSize, kAliasBlockSize, waiting);
  return InRole(read, FileRole::kAliasFile);
}

}  // namespace

IoError OpenUserFileAlone(UserFiles& files, std::string_view hostPath, const Waiting& waiting) {
  IoError opened = OpenRecordFileForReading(files.user, hostPath, waiting);
  if (!opened.ok()) return InRole(opened, FileRole::kUserFile);
  return CheckRecordSize(files);
}

IoError OpenUserFiles(UserFiles& files, std::string_view dataDirectory, const Waiting& waiting) {
  HostError set = SetFilePath(files.user.file, std::string(dataDirectory) + "USER.QRD");
  IoError opened = set.ok()
                       ? OpenRecordFile(files.user, waiting)
                       : FailedOn(files.user.file, Fault::kNotOpened, FileOperation::kOpen, set);
  if (!opened.ok()) return InRole(opened, FileRole::kUserFile);
  if (IoError checked = CheckRecordSize(files); !checked.ok()) return checked;
  return OpenAliasFile(files, dataDirectory, waiting);
}

IoError ReadTreeRoot(UserFiles& files, std::int32_t* root, const Waiting& waiting) {
  TreeHeader header;
  IoError read =
      ReadAt(files.user.file, header.bytes, kTreeHeaderPosition, kTreeHeaderSize, waiting);
  if (read.ok()) *root = ReadInt32(header, treeheader::root);
  return InRole(read, FileRole::kUserFile);
}

IoError ReadUserRecord(UserFiles& files, std::int32_t n, UserRecord& record,
                       const Waiting& waiting) {
  IoError read = ReadAt(files.user.file, record.bytes, RecordPosition(files.user, n),
                        kUserRecordSize, waiting);
  if (!read.ok()) read.role = FileRole::kUserFile;
  return read;
}

void CloseUserFiles(UserFiles& files) {
  CloseRecordFile(files.user);
  CloseRecordFile(files.alias);
}
