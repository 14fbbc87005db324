// Shared record files: numbered fixed-size records behind a 12-byte header,
// and positioned reads and writes that wait while other nodes hold a file or
// a region. Every operation that can fail returns what failed as a value.
#pragma once

#include <cstdint>

#include "host/files.h"
#include "recfile/fields.h"
#include "recfile/ioerror.h"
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

// What a reader does around its waits for another node: before each wait
// (write out what has been listed), and once when a wait has gone on for a
// while (tell the user why nothing moves). Either may be empty.
struct WaitHooks {
  void (*beforeWait)(void* context) = nullptr;
  void (*longWait)(void* context, const IoError& holdUp) = nullptr;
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
[[nodiscard]] IoError OpenRecordFile(RecordFile& file, const Waiting& waiting);

// Opens the existing file at a host path for reading only and reads its
// header; "-" is standard input.
[[nodiscard]] IoError OpenRecordFileForReading(RecordFile& file, std::string_view hostPath,
                                               const Waiting& waiting);

// Closes the file if it is open; errors are ignored.
void CloseRecordFile(RecordFile& file);

// Reads (writes) exactly count bytes at a byte position, waiting 9 ticks and
// trying again while another program holds the region (33) or the file (5),
// up to 120 times; a first short read gets one size refresh and another try.
// A read or write that still fails is a file error; a size query that fails
// inside a read is a run-time error.
// The file's role goes into the error.
[[nodiscard]] IoError ReadAt(HostFile& file, FileRole role, void* buffer, std::uint32_t position,
                             std::uint16_t count, const Waiting& waiting);
[[nodiscard]] IoError WriteAt(HostFile& file, FileRole role, const void* buffer,
                              std::uint32_t position, std::uint16_t count, const Waiting& waiting);

// The size of an open file, which must not fail: a failure is a run-time
// error.
[[nodiscard]] IoError SizeOf(HostFile& file, FileRole role, std::uint32_t* size);

// The byte position of record n: base + (n - 1) * recsize, in wrapping 32-bit
// arithmetic. No number is refused.
std::uint32_t RecordPosition(const RecordFile& file, std::int32_t n);

// The error of a failed operation on a file, with the file's paths.
IoError FailedOn(const HostFile& file, FileRole role, Fault fault, FileOperation operation,
                 HostError error, std::uint32_t position = 0, std::uint32_t count = 0);
