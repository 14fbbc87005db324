// The record-file library's core: headers, waiting reads and writes, failure
// reports and the record-file exit step.
#include "recfile/recordfile.h"

#include <cstdio>

#include "config/multitask.h"
#include "host/doserror.h"
#include "host/littleendian.h"
#include "host/process.h"
#include "host/stdstreams.h"
#include "host/timing.h"

std::uint16_t LastIoResult = 0;

namespace {

constexpr int kExitFileError = 2;
constexpr std::int16_t kRetryWaitTicks = 9;
constexpr int kMaxRetries = 120;  // so a held region costs 121 failed attempts
constexpr std::int16_t kExplanationWaitTicks = 4;

ExitStep PreviousExitStep = nullptr;

bool HeldByAnotherProgram(std::uint16_t result) {
  return result == kDosAccessDenied || result == kDosLockViolation;
}

// After this long a wait is worth a word on standard error, so that whoever
// watches knows why the listing stands still.
constexpr std::uint64_t kNoticeAfterMs = 2000;

// One stretch of waits of one read or write.
struct WaitEpisode {
  std::uint64_t startMs = 0;
  bool started = false;
  bool told = false;
};

// The wait between two attempts. What has been listed is written out first,
// so that a reader of the pipe has it while another node holds us up.
void WaitForAnotherNode(const HostFile& file, std::uint32_t position, std::uint16_t count,
                        std::uint16_t result, WaitEpisode& episode) {
  OutputFlush();
  if (!episode.started) {
    episode.started = true;
    episode.startMs = HostMilliseconds();
  }
  WaitTicks(kRetryWaitTicks);
  if (episode.told || HostMilliseconds() - episode.startMs <= kNoticeAfterMs) return;
  episode.told = true;
  char line[200];
  if (result == kDosLockViolation) {
    std::snprintf(line, sizeof line,
                  "userlist: waiting for another node to release bytes %lu-%lu of %s",
                  static_cast<unsigned long>(position),
                  static_cast<unsigned long>(position + count - 1u), file.path);
  } else {
    std::snprintf(line, sizeof line, "userlist: waiting for another node to release %s", file.path);
  }
  FailureLine(line);
}

void PrintNumberLine(const char* text, unsigned number) {
  char line[64];
  std::snprintf(line, sizeof line, "%s%u", text, number);
  FailureLine(line);
}

void RecordFileExitStep() {
  RestoreExitStep(PreviousExitStep);
  if (LastIoResult != 0) PrintNumberLine("I/O Error Code = ", LastIoResult);
  if (LastIoResult == kDosNoHandleLeft) {
    FailureLine("This error may be due to lack of file handles. Increase the FILES= statement");
    FailureLine("in your CONFIG.SYS file, reboot your system and try again.");
    FailureLine("");
  }
  if (LastIoResult == kDosShortRead) {
    FailureLine("This error usually indicates that a data file is corrupt. If the error occured");
    FailureLine("on a message subboard or file area, use the CONFIG program to repair the area.");
    FailureLine("If it occured on the User or Alias file, run User/Balance. If you cannot");
    FailureLine("resolve the problem, try restoring the affected files from your last backup.");
    FailureLine("");
  }
  if (LastIoResult != 0) WaitTicks(kExplanationWaitTicks);
}

}  // namespace

std::uint32_t SizeOrRunTimeError(HostFile& file) {
  std::uint32_t size = 0;
  std::uint16_t result = FileSizeOf(file, &size);
  if (result != kDosOk) RunTimeError(result, FileNameOf(file));
  return size;
}

void StartRecordFiles() {
  LastIoResult = 0;
  PreviousExitStep = InstallExitStep(RecordFileExitStep);
}

void InitRecordFile(RecordFile& file) {
  CloseFile(file.file);
  file.file.handle = -1;
  file.file.open = false;
  file.opened = false;
  file.recsize = 0;
  file.base = 0;
}

bool OpenRecordFile(RecordFile& file) {
  file.opened = false;
  LastIoResult = OpenExistingFile(file.file);
  if (LastIoResult != kDosOk) return false;
  // Set before the header is read, so that a failing header read, which ends
  // the program, still leaves the file to be closed by the exit steps.
  file.opened = true;
  ReadAt(file.file, file.header, 0, kRecordFileHeaderSize);
  file.recsize = ReadUint16LE(file.header + 2);
  file.base = ReadInt32LE(file.header + 4);
  return true;
}

void CloseRecordFile(RecordFile& file) {
  if (!file.opened) return;
  CloseFile(file.file);
  file.opened = false;
}

void ReadAt(HostFile& file, void* buffer, std::uint32_t position, std::uint16_t count) {
  LastIoResult = 0;
  int retries = 0;
  bool first = true;
  WaitEpisode episode;
  for (;;) {
    bool refreshed = false;
    LastIoResult = ReadFileAt(file, position, buffer, count);
    if (LastIoResult == kDosShortRead && first) {
      RefreshFileSize(file);
      refreshed = true;
    }
    if (HeldByAnotherProgram(LastIoResult)) {
      WaitForAnotherNode(file, position, count, LastIoResult, episode);
      ++retries;
    }
    first = false;
    if (!refreshed && !(HeldByAnotherProgram(LastIoResult) && retries <= kMaxRetries)) break;
  }
  if (LastIoResult != kDosOk) ReportFileError(file, FileOperation::kRead, LastIoResult);
}

void WriteAt(HostFile& file, const void* buffer, std::uint32_t position, std::uint16_t count) {
  LastIoResult = 0;
  int retries = 0;
  WaitEpisode episode;
  for (;;) {
    LastIoResult = WriteFileAt(file, position, buffer, count);
    if (!HeldByAnotherProgram(LastIoResult)) break;
    WaitForAnotherNode(file, position, count, LastIoResult, episode);
    if (++retries > kMaxRetries) break;
  }
  if (LastIoResult != kDosOk) ReportFileError(file, FileOperation::kWrite, LastIoResult);
}

std::uint32_t RecordPosition(const RecordFile& file, std::int32_t n) {
  return static_cast<std::uint32_t>(file.base) +
         (static_cast<std::uint32_t>(n) - 1u) * static_cast<std::uint32_t>(file.recsize);
}

void ReadRecord(RecordFile& file, std::int32_t n, void* buffer) {
  ReadAt(file.file, buffer, RecordPosition(file, n), file.recsize);
}

const char* FileNameOf(const HostFile& file) {
  return file.path;
}

void ReportFileError(const HostFile& file, FileOperation operation, std::uint16_t result) {
  char line[160];
  std::snprintf(line, sizeof line, "%s Error %u on file %s",
                operation == FileOperation::kRead ? "READ" : "WRITE", static_cast<unsigned>(result),
                FileNameOf(file));
  FailureLine(line);
  EndProgram(kExitFileError);
}

// Under DOS a handle opened before another node lengthened the file can go on
// seeing the old size; the cure was a second handle on the same path, and a
// copy of the grown tail from it back over itself through the old handle. On
// the host every handle of a file shares one view of it, and opening a second
// handle (with its size query) is what makes a network file system look at
// the file's present size again. The copy is left out: it is never needed
// here, and between its read and its write another node may change those
// very bytes, which the copy would then put back as they were.
void RefreshFileSize(HostFile& file) {
  SizeOrRunTimeError(file);
  HostFile second;
  SetFilePath(second, FileNameOf(file));
  LastIoResult = OpenExistingFile(second);
  if (LastIoResult != kDosOk) return;
  SizeOrRunTimeError(second);
  CloseFile(second);
  LastIoResult = kDosOk;
}
