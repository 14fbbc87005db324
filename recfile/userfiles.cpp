// The user and alias files, their opening, the tree root and record reads.
#include "recfile/userfiles.h"

#include <cstring>

#include "config/config.h"
#include "host/doserror.h"
#include "host/littleendian.h"
#include "host/process.h"

// Keeps the two record files as shared globals that the opens fill and the reads use.
// StartUserFiles comes first, then OpenUserFiles, since ReadUserRecord turns a record number into
// a byte position with the header values found at the open.
RecordFile UserFile;
RecordFile AliasFile;
std::uint8_t AliasHeader[kAliasHeaderSize] = {};

namespace {

ExitStep PreviousExitStep = nullptr;

// The step installed before this one is put back first. After an ordinary CloseUserFiles the test
// on opened leaves nothing to do here.
void UserFilesExitStep() {
  RestoreExitStep(PreviousExitStep);
  if (UserFile.opened) CloseUserFiles();
}

// The data directory followed directly by the file name, as the BBS joins them.
void SetDataPath(RecordFile& file, const char* name) {
  char path[kMaxDosPath + 32];
  std::size_t length = DataDirectory(path, sizeof path);
  // strncpy writes no terminator when it has to cut the name, so the last byte is set by hand.
  std::strncpy(path + length, name, sizeof path - length - 1);
  path[sizeof path - 1] = '\0';
  SetFilePath(file.file, path);
}

}  // namespace

void StartUserFiles() {
  InitRecordFile(UserFile);
  InitRecordFile(AliasFile);
  PreviousExitStep = InstallExitStep(UserFilesExitStep);
}

bool OpenUserFiles() {
  SetDataPath(UserFile, "USER.QRD");
  if (!OpenRecordFile(UserFile)) return false;
  if (UserFile.recsize < kUserRecordSize) {
    LastIoResult = kDosInvalidData;
    ReportFileError(UserFile.file, FileOperation::kRead, LastIoResult);
  }
  SetDataPath(AliasFile, "ALIAS.QRD");
  // A missing alias file does not fail the call. Its own header follows the 12-byte record-file
  // header, so it takes bytes 12 to 267.
  if (OpenRecordFile(AliasFile)) {
    ReadAt(AliasFile.file, AliasHeader, kRecordFileHeaderSize, kAliasHeaderSize);
  }
  return true;
}

void ReadTreeHeader(RecordFile& file, std::uint8_t (&header)[kTreeHeaderSize]) {
  ReadAt(file.file, header, kTreeHeaderPosition, kTreeHeaderSize);
}

std::int32_t TreeRoot(RecordFile& file) {
  std::uint8_t header[kTreeHeaderSize];
  ReadTreeHeader(file, header);
  return ReadInt32LE(header);
}

std::int32_t UserTreeRoot() {
  return TreeRoot(UserFile);
}

void ReadUserRecord(std::int32_t n, UserRecord& record) {
  ReadAt(UserFile.file, record.bytes, RecordPosition(UserFile, n), kUserRecordSize);
}

void CloseUserFiles() {
  CloseRecordFile(UserFile);
  if (AliasFile.opened) CloseRecordFile(AliasFile);
}
