// Shared record files: numbered fixed-size records behind a 12-byte header,
// and positioned reads and writes that wait while other nodes hold a file or
// a region. Every operation that can fail returns what failed as an Error,
// which costs nothing when nothing fails.
#pragma once

#include <cstdint>
#include <optional>

#include "failure/error.h"
#include "host/files.h"
#include "recfile/fields.h"
#include "recfile/tickwait.h"

// The first 12 bytes of every record file.
inline constexpr int kRecordFileHeaderSize = 12;
struct RecordFileHeader {
  std::uint8_t bytes[kRecordFileHeaderSize];
};
namespace recordheader {
inline constexpr ReservedBytes unused1{0, 2};
inline constexpr Uint16Field recsize{2};  // bytes of one record
inline constexpr Int32Field base{4};      // byte position of record 1
inline constexpr ReservedBytes unused2{8, 4};
}  // namespace recordheader
static_assert(TilesExactly({SpanOf(recordheader::unused1), SpanOf(recordheader::recsize),
                            SpanOf(recordheader::base), SpanOf(recordheader::unused2)},
                           kRecordFileHeaderSize));

struct RecordFile {
  HostFile file;
  FileRole role = FileRole::kNone;  // which file it is, for the messages of its failures
  bool opened = false;
  std::uint16_t recsize = 0;
  std::int32_t base = 0;
  RecordFileHeader header = {};
};

// A read or write that another node holds up: what the notice of a long
// wait tells.
struct HoldUp {
  FileRole role = FileRole::kNone;
  const std::string* path = nullptr;  // as configured
  ByteRange bytes;
  std::uint16_t dos = kDosOk;  // access denied (the file) or lock violation (a region)
  std::int32_t holder = 0;     // the process in the way, where told
};

// What a reader does around its waits for another node: before each wait
// (write out what has been listed), and once when a wait has gone on for a
// while (tell the user why nothing moves). Either may be empty.
struct WaitHooks {
  void (*beforeWait)(void* context) = nullptr;
  void (*longWait)(void* context, const HoldUp& holdUp) = nullptr;
  void* context = nullptr;
};

// How reads and writes wait: the configured timer method (on the host's
// clock), hooks,
// and the longest a read or write may wait for another program (--wait),
// none: as long as its attempts take.
struct Waiting {
  std::uint8_t timerMethod = kTimerDosClock;
  const WaitHooks* hooks = nullptr;
  std::optional<std::uint32_t> longestMs;
};

// A wait longer than this is told through the long-wait hook.
inline constexpr std::uint32_t kLongWaitMs = 2000;

// Opens the existing file at the path set in file.file, as access says, and
// reads its header.
[[nodiscard]] Error OpenRecordFile(RecordFile& file, const Waiting& waiting,
                                   Access access = Access::kReadWrite);

// Opens the existing file at a host path for reading only and reads its
// header; "-" is standard input.
[[nodiscard]] Error OpenRecordFileForReading(RecordFile& file, std::string_view hostPath,
                                             const Waiting& waiting);

// Closes the file if it is open; errors are ignored.
void CloseRecordFile(RecordFile& file);

// Reads (writes) exactly count bytes at a byte position, waiting 9 ticks and
// trying again while another program holds the region (33) or the file (5),
// up to 120 times or for as long as waiting.longestMs allows (0: once); a first short read gets one
// size refresh and another try. A read or write that still fails is a TransferFailed; a size query
// that fails inside a read a RunTimeFailed. The file's role goes into the error. The first attempt
// is all a call costs when it works.
[[nodiscard]] Error ReadAt(HostFile& file, FileRole role, void* buffer, std::uint64_t position,
                           std::uint16_t count, const Waiting& waiting);
// A read whose first attempt failed with result, taken on as ReadAt takes
// on its own: a short one gets a size refresh and one more attempt at once,
// then the waits while another program holds the region or the file.
[[nodiscard]] Error ReadAgain(HostFile& file, FileRole role, void* buffer, std::uint64_t position,
                              std::uint16_t count, const Waiting& waiting, HostError result);
[[nodiscard]] Error WriteAt(HostFile& file, FileRole role, const void* buffer,
                            std::uint64_t position, std::uint16_t count, const Waiting& waiting);

// Takes a write lock of length bytes from position on, which may reach past
// the end of the file, waiting as WriteAt does while another program holds
// any of them; a lock that still cannot be had fails as a write would.
[[nodiscard]] Error LockAt(HostFile& file, FileRole role, std::uint64_t position,
                           std::uint32_t length, const Waiting& waiting);

// The size of an open file, which must not fail: a failure is a run-time
// error.
[[nodiscard]] Error SizeOf(HostFile& file, FileRole role, std::uint64_t* size);

// A file as a failed call on it left it: its paths, and who may read it
// when this user may not.
FileAttempt AttemptOn(const HostFile& file, HostError error);

// The failures of a file's open, and of a read or write after its waits.
Error OpenFailure(const HostFile& file, FileRole role, HostError error);
Error TransferFailure(const HostFile& file, FileRole role, FileOperation operation, HostError error,
                      ByteRange bytes, std::uint32_t waitedMs = 0);
