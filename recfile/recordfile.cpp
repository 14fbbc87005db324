// The record-file library's core: headers, and reads and writes that wait
// for other nodes.
#include "recfile/recordfile.h"

#include "host/clock.h"
#include "host/dospath.h"
#include "host/environment.h"

namespace {

constexpr std::int16_t kRetryWaitTicks = 9;
constexpr std::uint64_t kRetryWaitNs = kRetryWaitTicks * kTickNs;
constexpr int kMaxRetries = 120;  // so a held region costs 121 failed attempts

// One stretch of waits of one read or write.
struct WaitEpisode {
  std::uint64_t startNs = 0;
  bool started = false;
  bool told = false;

  std::uint32_t ElapsedMs() const {
    if (!started) return 0;
    return static_cast<std::uint32_t>((HostMonotonicNs() - startNs) / 1000000u);
  }
};

// The call being waited on, for the notice of a long wait.
struct Held {
  const HostFile& file;
  FileRole role;
  ByteRange bytes;
};

// The wait between two attempts, with the hooks around it.
void WaitForAnotherNode(const Waiting& waiting, WaitEpisode& episode, const Held& held,
                        HostError result) {
  const WaitHooks* hooks = waiting.hooks;
  if (hooks != nullptr && hooks->beforeWait != nullptr) hooks->beforeWait(hooks->context);
  if (!episode.started) {
    episode.started = true;
    episode.startNs = HostMonotonicNs();
  }
  // A wait that would end after the longest allowed ends with it; where the
  // timer method makes no waits, none is made.
  bool waits = waiting.timerMethod <= kTimerTickCounter;
  std::uint64_t deadline = 0;
  if (waiting.longestMs) deadline = episode.startNs + std::uint64_t{*waiting.longestMs} * 1000000u;
  std::uint64_t now = HostMonotonicNs();
  if (waiting.longestMs && waits && (now >= deadline || deadline - now < kRetryWaitNs)) {
    HostSleepUntilNs(deadline);
  } else {
    WaitTicks(waiting.timerMethod, kRetryWaitTicks);
  }
  if (episode.told || episode.ElapsedMs() <= kLongWaitMs) return;
  episode.told = true;
  if (hooks != nullptr && hooks->longWait != nullptr) {
    hooks->longWait(hooks->context,
                    HoldUp{held.role, &held.file.path, held.bytes, result.dos, result.holder});
  }
}

// The attempts after one that failed with result: while another program
// holds the region or the file, a wait and another attempt, up to 120 of
// them or until the longest wait allowed has passed; a file opened for
// reading only will not become writable by waiting.
template <typename Try>
Error AfterFailedAttempt(const Held& held, FileOperation operation, const Waiting& waiting,
                         HostError result, Try again) {
  int retries = 0;
  WaitEpisode episode;
  bool writingReadOnly = operation == FileOperation::kWrite && held.file.readOnly;
  while (!result.ok()) {
    if (!HeldByAnotherProgram(result.dos) || writingReadOnly) break;
    if (waiting.longestMs && episode.ElapsedMs() >= *waiting.longestMs) break;
    WaitForAnotherNode(waiting, episode, held, result);
    if (++retries > kMaxRetries) break;
    result = again();
  }
  if (result.ok()) return Error{};
  return TransferFailure(held.file, held.role, operation, result, held.bytes, episode.ElapsedMs());
}

// A handle opened before another node lengthened the file may go on seeing
// the old size where a file system caches it; opening a second handle on the
// same path, with its size query, makes it look at the file's present size;
// the second handle only reads.
// No bytes are copied from the second handle to the first: every handle here
// shares one view of the file, and a copy of the grown tail back over itself
// could put back bytes that another node changed between its read and its
// write. A second handle that cannot be opened changes nothing. A size query
// that fails is told with the bytes of the short read that led to it.
Error RefreshFileSize(HostFile& file, FileRole role, ByteRange bytes) {
  std::uint64_t size = 0;
  HostError sized = FileSizeOf(file, &size);
  // Standard input has no path to open again.
  if (sized.ok() && !file.standardInput) {
    HostFile second;
    SetFilePath(second, file.path);
    if (OpenExistingFile(second, Access::kReadOnly).ok()) {
      sized = FileSizeOf(second, &size);
      CloseFile(second);
    }
  }
  if (sized.ok()) return Error{};
  return Error::Of(RunTimeFailed{role, FileOperation::kSize, AttemptOn(file, sized), bytes});
}

}  // namespace

Error ReadAgain(HostFile& file, FileRole role, void* buffer, std::uint64_t position,
                std::uint16_t count, const Waiting& waiting, HostError result) {
  ByteRange bytes{position, count};
  if (result.dos == kDosShortRead) {
    if (Error refreshed = RefreshFileSize(file, role, bytes)) return refreshed;
    result = ReadFileAt(file, position, buffer, count);
  }
  return AfterFailedAttempt(Held{file, role, bytes}, FileOperation::kRead, waiting, result,
                            [&] { return ReadFileAt(file, position, buffer, count); });
}

namespace {

// The header of a file whose open has just worked.
Error ReadHeader(RecordFile& file, const Waiting& waiting) {
  file.opened = true;
  if (Error header =
          ReadAt(file.file, file.role, file.header.bytes, 0, kRecordFileHeaderSize, waiting)) {
    return header;
  }
  file.recsize = ReadUint16(file.header, recordheader::recsize);
  file.base = ReadInt32(file.header, recordheader::base);
  return Error{};
}

}  // namespace

FileAttempt AttemptOn(const HostFile& file, HostError error) {
  FileAttempt attempt;
  attempt.path = file.path;
  attempt.hostPath = file.hostPath;
  attempt.dos = error.dos;
  attempt.reason = error.reason;
  attempt.holder = error.holder;
  attempt.systemText = SystemErrorText(error.system);
  if (!file.hostPath.empty()) attempt.hostPath = AbsoluteHostPath(file.hostPath);
  if (IsRelativeDosPath(file.path)) attempt.currentFolder = CurrentFolder();
  if (error.reason == HostReason::kDriveNotSet && HasDriveLetter(file.path)) {
    std::string lower = DriveSettingOf(file.path);
    lower.back() = static_cast<char>(lower.back() | 0x20);
    attempt.lowerCaseDriveSet = EnvironmentValue(lower.c_str()) != nullptr;
  }
  if (error.reason == HostReason::kNoPermission) attempt.access = AccessOfHostPath(file.hostPath);
  if (error.reason == HostReason::kDanglingLink) {
    attempt.linkTarget = LinkTargetOfHostPath(file.hostPath);
  }
  return attempt;
}

Error OpenFailure(const HostFile& file, FileRole role, HostError error) {
  OpenFailed failed;
  failed.role = role;
  failed.file = AttemptOn(file, error);
  return Error::Of(std::move(failed));
}

Error TransferFailure(const HostFile& file, FileRole role, FileOperation operation, HostError error,
                      ByteRange bytes, std::uint32_t waitedMs) {
  return Error::Of(
      TransferFailed{role, operation, AttemptOn(file, error), bytes, waitedMs, {}, {}});
}

Error OpenRecordFile(RecordFile& file, const Waiting& waiting, Access access) {
  file.opened = false;
  HostError opened = OpenExistingFile(file.file, access);
  if (!opened.ok()) return OpenFailure(file.file, file.role, opened);
  return ReadHeader(file, waiting);
}

Error OpenRecordFileForReading(RecordFile& file, std::string_view hostPath,
                               const Waiting& waiting) {
  file.opened = false;
  HostError opened = hostPath == "-" ? OpenStandardInputForReading(file.file)
                                     : OpenHostFileForReading(file.file, hostPath);
  if (!opened.ok()) return OpenFailure(file.file, file.role, opened);
  return ReadHeader(file, waiting);
}

void CloseRecordFile(RecordFile& file) {
  if (!file.opened) return;
  CloseFile(file.file);
  file.opened = false;
}

Error ReadAt(HostFile& file, FileRole role, void* buffer, std::uint64_t position,
             std::uint16_t count, const Waiting& waiting) {
  HostError result = ReadFileAt(file, position, buffer, count);
  if (result.ok()) [[likely]]
    return Error{};
  return ReadAgain(file, role, buffer, position, count, waiting, result);
}

Error WriteAt(HostFile& file, FileRole role, const void* buffer, std::uint64_t position,
              std::uint16_t count, const Waiting& waiting) {
  HostError result = WriteFileAt(file, position, buffer, count);
  if (result.ok()) [[likely]]
    return Error{};
  return AfterFailedAttempt(Held{file, role, ByteRange{position, count}}, FileOperation::kWrite,
                            waiting, result,
                            [&] { return WriteFileAt(file, position, buffer, count); });
}

Error LockAt(HostFile& file, FileRole role, std::uint64_t position, std::uint32_t length,
             const Waiting& waiting) {
  HostError result = LockFileRange(file, position, length);
  if (result.ok()) return Error{};
  return AfterFailedAttempt(Held{file, role, ByteRange{position, length}}, FileOperation::kWrite,
                            waiting, result, [&] { return LockFileRange(file, position, length); });
}

Error SizeOf(HostFile& file, FileRole role, std::uint64_t* size) {
  HostError result = FileSizeOf(file, size);
  if (result.ok()) return Error{};
  return Error::Of(
      RunTimeFailed{role, FileOperation::kSize, AttemptOn(file, result), std::nullopt});
}
