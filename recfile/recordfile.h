// Shared record files: numbered fixed-size records behind a 12-byte header,
// positioned reads and writes that wait while other nodes hold a file or a
// region, one shape of failure report, and the explanation of the last I/O
// failure at program end.
#pragma once

#include <cstdint>

#include "host/files.h"

inline constexpr int kRecordFileHeaderSize = 12;

struct RecordFile {
  HostFile file;
  bool opened = false;
  std::uint16_t recsize = 0;
  std::int32_t base = 0;
  std::uint8_t header[kRecordFileHeaderSize] = {};
};

// The I/O result of this module's last operation, 0 for success.
extern std::uint16_t LastIoResult;

enum class FileOperation { kRead, kWrite };

// The module's start-up: clears LastIoResult and installs the record-file
// exit step.
void StartRecordFiles();

// Puts a record file in the closed state.
void InitRecordFile(RecordFile& file);

// Opens the existing file at the path set in file.file and reads its header.
// Returns false, with the number in LastIoResult, when the open fails; a
// header that cannot be read ends the program.
bool OpenRecordFile(RecordFile& file);

// Closes the file if it is open; errors are ignored.
void CloseRecordFile(RecordFile& file);

// Reads (writes) exactly count bytes at a byte position, waiting 9 ticks and
// trying again while another program holds the region (33) or the file (5),
// up to 120 times; a first short read gets one size refresh and another try.
// Whatever still fails ends the program with ReportFileError.
void ReadAt(HostFile& file, void* buffer, std::uint32_t position, std::uint16_t count);
void WriteAt(HostFile& file, const void* buffer, std::uint32_t position, std::uint16_t count);

// The byte position of record n: base + (n - 1) * recsize, in wrapping 32-bit
// arithmetic. No number is refused.
std::uint32_t RecordPosition(const RecordFile& file, std::int32_t n);

// Reads record n, recsize bytes, into buffer.
void ReadRecord(RecordFile& file, std::int32_t n, void* buffer);

// The path under which the file was opened, exactly as it was set.
const char* FileNameOf(const HostFile& file);

// Prints "READ Error n on file path" (or WRITE) and ends the program with
// exit code 2.
[[noreturn]] void ReportFileError(const HostFile& file, FileOperation operation,
                                  std::uint16_t result);

// The size of an open file. Size queries are not expected to fail: a failure
// ends the program with a run-time error.
std::uint32_t SizeOrRunTimeError(HostFile& file);

// Makes a handle that was opened before another program lengthened the file
// see the new size. Leaves its own result in LastIoResult.
void RefreshFileSize(HostFile& file);
