// The user and alias files, their opening, the tree root and record reads.
#include "userfile/userfiles.h"

#include <cstdio>

namespace {

// The data directory followed directly by the file name, as the BBS joins them.
[[nodiscard]] std::uint16_t SetDataPath(RecordFile& file, const char* directory, const char* name) {
  char path[kMaxDosPath + 16];
  std::snprintf(path, sizeof path, "%s%s", directory, name);
  return SetFilePath(file.file, path);
}

UserFilesResult Problem(UserFilesProblem problem, IoResult io) {
  UserFilesResult result;
  result.problem = problem;
  result.io = io;
  return result;
}

// A user file whose records are smaller than a user record is refused, since
// reading one would take in part of the next.
UserFilesResult CheckRecordSize(UserFiles& files) {
  if (files.user.recsize >= kUserRecordSize) return UserFilesResult{};
  IoResult small;
  small.dos = small.reportedCode = kDosInvalidData;
  small.operation = FileOperation::kRead;
  small.file = &files.user.file;
  return Problem(UserFilesProblem::kRecordTooSmall, small);
}

UserFilesResult FromOpen(const IoResult& opened) {
  bool refused = opened.operation == FileOperation::kOpen;
  return Problem(refused ? UserFilesProblem::kNotOpened : UserFilesProblem::kIo, opened);
}

}  // namespace

UserFilesResult OpenUserFileAlone(UserFiles& files, const char* hostPath, const Waiting& waiting) {
  IoResult opened = OpenRecordFileForReading(files.user, hostPath, waiting);
  if (!opened.ok()) return FromOpen(opened);
  return CheckRecordSize(files);
}

UserFilesResult OpenUserFiles(UserFiles& files, const char* dataDirectory, const Waiting& waiting) {
  IoResult opened;
  std::uint16_t set = SetDataPath(files.user, dataDirectory, "USER.QRD");
  if (set != kDosOk) {
    opened.dos = opened.reportedCode = set;
    opened.operation = FileOperation::kOpen;
    opened.file = &files.user.file;
  } else {
    opened = OpenRecordFile(files.user, waiting);
  }
  if (!opened.ok()) return FromOpen(opened);
  if (UserFilesResult checked = CheckRecordSize(files); !checked.ok()) return checked;
  // The alias file is optional: one that cannot be opened is left out, but
  // one that opens must hold its header and its block.
  if (SetDataPath(files.alias, dataDirectory, "ALIAS.QRD") != kDosOk) return UserFilesResult{};
  IoResult alias = OpenRecordFile(files.alias, waiting);
  if (!alias.ok()) {
    if (alias.operation == FileOperation::kOpen) return UserFilesResult{};
    return Problem(UserFilesProblem::kIo, alias);
  }
  std::uint8_t block[kAliasBlockSize];
  IoResult read = ReadAt(files.alias.file, block, kRecordFileHeaderSize, kAliasBlockSize, waiting);
  if (!read.ok()) return Problem(UserFilesProblem::kIo, read);
  return UserFilesResult{};
}

IoResult ReadTreeRoot(UserFiles& files, std::int32_t* root, const Waiting& waiting) {
  TreeHeader header;
  IoResult read =
      ReadAt(files.user.file, header.bytes, kTreeHeaderPosition, kTreeHeaderSize, waiting);
  if (read.ok()) *root = ReadInt32(header, treeheader::root);
  return read;
}

IoResult ReadUserRecord(UserFiles& files, std::int32_t n, UserRecord& record,
                        const Waiting& waiting) {
  return ReadAt(files.user.file, record.bytes, RecordPosition(files.user, n), kUserRecordSize,
                waiting);
}

void CloseUserFiles(UserFiles& files) {
  CloseRecordFile(files.user);
  CloseRecordFile(files.alias);
}
