// The record-file library's core: headers, and reads and writes that wait
// for other nodes.
#include "recfile/recordfile.h"

namespace {

constexpr std::int16_t kRetryWaitTicks = 9;
constexpr int kMaxRetries = 120;  // so a held region costs 121 failed attempts

bool HeldByAnotherProgram(std::uint16_t result) {
  return result == kDosAccessDenied || result == kDosLockViolation;
}

// One stretch of waits of one read or write.
struct WaitEpisode {
  std::uint64_t startNs = 0;
  bool started = false;
  bool told = false;

  std::uint32_t ElapsedMs(const Waiting& waiting) const {
    if (!started) return 0;
    return static_cast<std::uint32_t>((waiting.clock->nowNs() - startNs) / 1000000u);
  }
};

// The wait between two attempts, with the hooks around it.
void WaitForAnotherNode(const Waiting& waiting, WaitEpisode& episode, const IoError& holdUp) {
  const WaitHooks* hooks = waiting.hooks;
  if (hooks != nullptr && hooks->beforeWait != nullptr) hooks->beforeWait(hooks->context);
  if (!episode.started) {
    episode.started = true;
    episode.startNs = waiting.clock->nowNs();
  }
  WaitTicks(waiting.timerMethod, kRetryWaitTicks, *waiting.clock);
  std::uint32_t waited = episode.ElapsedMs(waiting);
  if (episode.told || waited <= kLongWaitMs) return;
  episode.told = true;
  if (hooks != nullptr && hooks->longWait != nullptr) {
    IoError told = holdUp;
    told.waitedMs = waited;
    hooks->longWait(hooks->context, told);
  }
}

// What an attempt of a read or write came to: done, a failure for good, or
// one to try again at once (after a size refresh).
struct Attempt {
  HostError result;
  IoError failedForGood;  // a failure that ends the call as it stands
  bool again = false;
};

// Tries attempt(n), for n = 0, 1, ..., until it succeeds or fails for good.
// While another program holds the region or the file, each try is followed
// by a wait, up to 120 of them; a file opened for reading only will not
// become writable by waiting.
template <typename Try>
IoError WithRetries(HostFile& file, FileRole role, FileOperation operation, std::uint32_t position,
                    std::uint16_t count, const Waiting& waiting, Try attempt) {
  int retries = 0;
  WaitEpisode episode;
  for (int n = 0;; ++n) {
    Attempt tried = attempt(n);
    if (!tried.failedForGood.ok()) return tried.failedForGood;
    if (tried.again) continue;
    HostError result = tried.result;
    if (result.ok()) return IoError{};
    bool writingReadOnly = operation == FileOperation::kWrite && file.readOnly;
    if (HeldByAnotherProgram(result.dos) && !writingReadOnly) {
      WaitForAnotherNode(
          waiting, episode,
          FailedOn(file, role, Fault::kFileError, operation, result, position, count));
      if (++retries <= kMaxRetries) continue;
    }
    IoError failed = FailedOn(file, role, Fault::kFileError, operation, result, position, count);
    failed.waitedMs = episode.ElapsedMs(waiting);
    return failed;
  }
}

// A handle opened before another node lengthened the file may go on seeing
// the old size where a file system caches it; opening a second handle on the
// same path, with its size query, makes it look at the file's present size.
// No bytes are copied from the second handle to the first: every handle here
// shares one view of the file, and a copy of the grown tail back over itself
// could put back bytes that another node changed between its read and its
// write. A second handle that cannot be opened changes nothing. A size query
// that fails is told with the bytes of the short read that led to it.
IoError RefreshFileSize(HostFile& file, FileRole role, std::uint32_t position,
                        std::uint16_t count) {
  std::uint32_t size = 0;
  IoError sized = SizeOf(file, role, &size);
  // Standard input has no path to open again.
  if (sized.ok() && !file.standardInput) {
    HostFile second;
    if (SetFilePath(second, file.path).ok() && OpenExistingFile(second).ok()) {
      sized = SizeOf(second, role, &size);
      CloseFile(second);
    }
  }
  if (sized.ok()) return sized;
  sized.file.path = file.path;
  sized.file.hostPath = file.hostPath;
  sized.reportedCode = kDosShortRead;
  sized.shortPosition = position;
  sized.shortCount = count;
  return sized;
}

// The header of a file whose open has just worked.
IoError ReadHeader(RecordFile& file, const Waiting& waiting) {
  file.opened = true;
  IoError header =
      ReadAt(file.file, file.role, file.header.bytes, 0, kRecordFileHeaderSize, waiting);
  if (!header.ok()) return header;
  file.recsize = ReadUint16(file.header, recordheader::recsize);
  file.base = ReadInt32(file.header, recordheader::base);
  return header;
}

}  // namespace

IoError FailedOn(const HostFile& file, FileRole role, Fault fault, FileOperation operation,
                 HostError error, std::uint32_t position, std::uint32_t count) {
  IoError failed;
  failed.fault = fault;
  failed.role = role;
  failed.operation = operation;
  failed.file = AttemptOn(file, error);
  failed.position = position;
  failed.count = count;
  failed.reportedCode = error.dos;
  return failed;
}

IoError OpenRecordFile(RecordFile& file, const Waiting& waiting) {
  file.opened = false;
  HostError opened = OpenExistingFile(file.file);
  if (!opened.ok())
    return FailedOn(file.file, file.role, Fault::kNotOpened, FileOperation::kOpen, opened);
  return ReadHeader(file, waiting);
}

IoError OpenRecordFileForReading(RecordFile& file, std::string_view hostPath,
                                 const Waiting& waiting) {
  file.opened = false;
  HostError opened = hostPath == "-" ? OpenStandardInputForReading(file.file)
                                     : OpenHostFileForReading(file.file, hostPath);
  if (!opened.ok())
    return FailedOn(file.file, file.role, Fault::kNotOpened, FileOperation::kOpen, opened);
  return ReadHeader(file, waiting);
}

void CloseRecordFile(RecordFile& file) {
  if (!file.opened) return;
  CloseFile(file.file);
  file.opened = false;
}

// Only the first attempt, when it comes back short, gets a size refresh.
IoError ReadAt(HostFile& file, FileRole role, void* buffer, std::uint32_t position,
               std::uint16_t count, const Waiting& waiting) {
  return WithRetries(file, role, FileOperation::kRead, position, count, waiting, [&](int n) {
    Attempt tried{ReadFileAt(file, position, buffer, count), IoError{}};
    if (n == 0 && tried.result.dos == kDosShortRead) {
      tried.failedForGood = RefreshFileSize(file, role, position, count);
      tried.again = true;
    }
    return tried;
  });
}

IoError WriteAt(HostFile& file, FileRole role, const void* buffer, std::uint32_t position,
                std::uint16_t count, const Waiting& waiting) {
  return WithRetries(file, role, FileOperation::kWrite, position, count, waiting, [&](int) {
    return Attempt{WriteFileAt(file, position, buffer, count), IoError{}};
  });
}

IoError SizeOf(HostFile& file, FileRole role, std::uint32_t* size) {
  HostError result = FileSizeOf(file, size);
  if (result.ok()) return IoError{};
  // A size query is not one of the operations the report's I/O Error Code
  // tells of.
  IoError failed = FailedOn(file, role, Fault::kRunTime, FileOperation::kSize, result);
  failed.reportedCode = kDosOk;
  return failed;
}

std::uint32_t RecordPosition(const RecordFile& file, std::int32_t n) {
  return static_cast<std::uint32_t>(file.base) +
         (static_cast<std::uint32_t>(n) - 1u) * static_cast<std::uint32_t>(file.recsize);
}
