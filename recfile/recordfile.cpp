// The record-file library's core: headers, and reads and writes that wait
// for other nodes.
#include "recfile/recordfile.h"

namespace {

constexpr std::int16_t kRetryWaitTicks = 9;
constexpr int kMaxRetries = 120;  // so a held region costs 121 failed attempts

bool HeldByAnotherProgram(std::uint16_t result) {
  return result == kDosAccessDenied || result == kDosLockViolation;
}

IoResult Failed(std::uint16_t dos, FileOperation operation, const HostFile& file,
                std::uint32_t position, std::uint32_t count, std::uint32_t waitedMs = 0) {
  IoResult result;
  result.dos = dos;
  result.operation = operation;
  result.file = &file;
  result.position = position;
  result.count = count;
  result.waitedMs = waitedMs;
  result.reportedCode = dos;
  return result;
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
void WaitForAnotherNode(const Waiting& waiting, WaitEpisode& episode, const IoResult& holdUp) {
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
    IoResult told = holdUp;
    told.waitedMs = waited;
    hooks->longWait(hooks->context, told);
  }
}

// A handle opened before another node lengthened the file may go on seeing
// the old size where a file system caches it; opening a second handle on the
// same path, with its size query, makes it look at the file's present size.
// No bytes are copied from the second handle to the first: every handle here
// shares one view of the file, and a copy of the grown tail back over itself
// could put back bytes that another node changed between its read and its
// write. A second handle that cannot be opened changes nothing.
IoResult RefreshFileSize(HostFile& file) {
  std::uint32_t size = 0;
  IoResult result = SizeOf(file, &size);
  if (result.ok()) {
    HostFile second;
    if (SetFilePath(second, file.path) == kDosOk && OpenExistingFile(second) == kDosOk) {
      result = SizeOf(second, &size);
      result.file = &file;  // the same path; the second handle is gone when this is told
      CloseFile(second);
    }
  }
  if (!result.ok()) result.reportedCode = kDosShortRead;
  return result;
}

}  // namespace

namespace {

// The header of a file whose open has just worked.
IoResult ReadHeader(RecordFile& file, const Waiting& waiting) {
  file.opened = true;
  IoResult header = ReadAt(file.file, file.header.bytes, 0, kRecordFileHeaderSize, waiting);
  if (!header.ok()) return header;
  file.recsize = ReadUint16(file.header, recordheader::recsize);
  file.base = ReadInt32(file.header, recordheader::base);
  return header;
}

}  // namespace

IoResult OpenRecordFile(RecordFile& file, const Waiting& waiting) {
  file.opened = false;
  std::uint16_t opened = OpenExistingFile(file.file);
  if (opened != kDosOk) return Failed(opened, FileOperation::kOpen, file.file, 0, 0);
  return ReadHeader(file, waiting);
}

IoResult OpenRecordFileForReading(RecordFile& file, const char* hostPath, const Waiting& waiting) {
  file.opened = false;
  std::uint16_t opened = OpenHostFileForReading(file.file, hostPath);
  if (opened != kDosOk) return Failed(opened, FileOperation::kOpen, file.file, 0, 0);
  return ReadHeader(file, waiting);
}

void CloseRecordFile(RecordFile& file) {
  if (!file.opened) return;
  CloseFile(file.file);
  file.opened = false;
}

IoResult ReadAt(HostFile& file, void* buffer, std::uint32_t position, std::uint16_t count,
                const Waiting& waiting) {
  int retries = 0;
  bool first = true;
  WaitEpisode episode;
  for (;;) {
    std::uint16_t result = ReadFileAt(file, position, buffer, count);
    bool refreshed = false;
    if (result == kDosShortRead && first) {
      IoResult refresh = RefreshFileSize(file);
      if (!refresh.ok()) return refresh;
      refreshed = true;
    }
    bool held = HeldByAnotherProgram(result);
    if (held) {
      WaitForAnotherNode(waiting, episode,
                         Failed(result, FileOperation::kRead, file, position, count));
      ++retries;
    }
    first = false;
    if (refreshed || (held && retries <= kMaxRetries)) continue;
    if (result == kDosOk) return IoResult{};
    return Failed(result, FileOperation::kRead, file, position, count, episode.ElapsedMs(waiting));
  }
}

IoResult WriteAt(HostFile& file, const void* buffer, std::uint32_t position, std::uint16_t count,
                 const Waiting& waiting) {
  int retries = 0;
  WaitEpisode episode;
  for (;;) {
    std::uint16_t result = WriteFileAt(file, position, buffer, count);
    if (result == kDosOk) return IoResult{};
    // A file opened for reading only will not become writable by waiting.
    if (HeldByAnotherProgram(result) && !file.readOnly) {
      WaitForAnotherNode(waiting, episode,
                         Failed(result, FileOperation::kWrite, file, position, count));
      if (++retries <= kMaxRetries) continue;
    }
    return Failed(result, FileOperation::kWrite, file, position, count, episode.ElapsedMs(waiting));
  }
}

IoResult SizeOf(HostFile& file, std::uint32_t* size) {
  std::uint16_t result = FileSizeOf(file, size);
  if (result == kDosOk) return IoResult{};
  // A size query is not one of the operations the report's I/O Error Code
  // tells of.
  IoResult failed = Failed(result, FileOperation::kSize, file, 0, 0);
  failed.reportedCode = kDosOk;
  return failed;
}

std::uint32_t RecordPosition(const RecordFile& file, std::int32_t n) {
  return static_cast<std::uint32_t>(file.base) +
         (static_cast<std::uint32_t>(n) - 1u) * static_cast<std::uint32_t>(file.recsize);
}
