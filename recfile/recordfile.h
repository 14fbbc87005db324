// Shared record files: numbered fixed-size records behind a 12-byte header,
// and positioned reads and writes that wait while other nodes hold a file or
// a region. Every operation that can fail returns what failed as a value.
#pragma once

#include <cstdint>

#include "host/doserror.h"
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
  bool opened = false;
  std::uint16_t recsize = 0;
  std::int32_t base = 0;
  RecordFileHeader header = {};
};

enum class FileOperation : std::uint8_t { kOpen, kRead, kWrite, kSize };

// The result of an operation on a shared file: success, or which operation
// failed on which file, at which bytes, with which DOS number, after how long
// a wait for another node. The file's paths and host reason say where and
// why; the file outlives the result.
struct [[nodiscard]] IoResult {
  std::uint16_t dos = kDosOk;
  FileOperation operation = FileOperation::kRead;
  const HostFile* file = nullptr;
  std::uint32_t position = 0;
  std::uint32_t count = 0;
  std::uint32_t waitedMs = 0;
  // The number that the failure report's "I/O Error Code" line gives: the
  // record files' last failed operation, which for a failed size query inside
  // a read is the short read that led to it. 0 when there is none to give.
  std::uint16_t reportedCode = kDosOk;

  bool ok() const { return dos == kDosOk; }
};

// What a reader does around its waits for another node: before each wait
// (write out what has been listed), and once when a wait has gone on for a
// while (tell the user why nothing moves). Either may be empty.
struct WaitHooks {
  void (*beforeWait)(void* context) = nullptr;
  void (*longWait)(void* context, const IoResult& holdUp) = nullptr;
  void* context = nullptr;
};

// How reads and writes wait: the configured timer method, the clock, hooks.
struct Waiting {
  std::uint8_t timerMethod = kTimerDosClock;
  const WaitClock* clock = &kHostWaitClock;
  const WaitHooks* hooks = nullptr;
};

// A wait longer than this is told through the long-wait hook.
inline constexpr std::uint32_t kLongWaitMs = 2000;

// Opens the existing file at the path set in file.file and reads its header.
[[nodiscard]] IoResult OpenRecordFile(RecordFile& file, const Waiting& waiting);

// Opens the existing file at a host path for reading only and reads its header.
[[nodiscard]] IoResult OpenRecordFileForReading(RecordFile& file, const char* hostPath,
                                                const Waiting& waiting);

// Closes the file if it is open; errors are ignored.
void CloseRecordFile(RecordFile& file);

// Reads (writes) exactly count bytes at a byte position, waiting 9 ticks and
// trying again while another program holds the region (33) or the file (5),
// up to 120 times; a first short read gets one size refresh and another try.
[[nodiscard]] IoResult ReadAt(HostFile& file, void* buffer, std::uint32_t position,
                              std::uint16_t count, const Waiting& waiting);
[[nodiscard]] IoResult WriteAt(HostFile& file, const void* buffer, std::uint32_t position,
                               std::uint16_t count, const Waiting& waiting);

// The size of an open file.
[[nodiscard]] IoResult SizeOf(HostFile& file, std::uint32_t* size);

// The byte position of record n: base + (n - 1) * recsize, in wrapping 32-bit
// arithmetic. No number is refused.
std::uint32_t RecordPosition(const RecordFile& file, std::int32_t n);
