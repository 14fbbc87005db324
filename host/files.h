// DOS-like file services: files opened read/write with deny-none sharing,
// positioned reads and writes at 64-bit byte positions that respect other
// programs' region locks, file sizes, and the search for an ordinary file.
// Every function that can fail returns its DOS number and cause as a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/doserror.h"
#include "host/hostfile.h"

// Sets the path a later open uses. Its length is the host's to judge: a DOS
// path held 79 characters, but a home folder from KORVA and a relative data
// folder together make longer ones, and no file relies on the limit.
void SetFilePath(HostFile& file, std::string_view dosPath);

// What a run does with the files it opens: reads and writes them (a listing,
// which grows the node file), or only reads them (a check, a scan); or
// reads and writes them where it may, and reads them where another program
// lets others only read (the node file, which needs no write when it holds
// every record already).
enum class Access : std::uint8_t { kReadWrite, kReadOnly, kWriteWhereFree };

// Opens the existing file at the file's path for reading and writing, sharing
// deny none, or for reading only. Where the file or its file system may not
// be written (a read-only archive), it is opened for reading only, and every
// later write fails with access denied (5) at once. Fails with access denied
// (5) when another program holds the file deny-write or deny-all (for
// reading and writing, also where it lets others only read), or when it is
// a folder or not an ordinary file. An open file is closed first.
[[nodiscard]] HostError OpenExistingFile(HostFile& file, Access access = Access::kReadWrite);

// Opens the existing file at a host path, given as it stands (no DOS path
// rules), for reading only, with the same checks; the path is also the name
// messages give.
[[nodiscard]] HostError OpenHostFileForReading(HostFile& file, std::string_view hostPath);

// Opens standard input as a file, for reading only: a file in place; a pipe
// read to its end into memory, in blocks, and refused (too large) once it
// holds more than 4 GiB - 1 bytes, never cut short; a
// terminal refused. No other program's locks are asked about on a pipe's
// bytes. The file's path is "-".
[[nodiscard]] HostError OpenStandardInputForReading(HostFile& file);

// Reads or writes exactly count bytes at a byte position. A range that another
// program has locked fails with lock violation (33) and is not touched; a read
// that meets the end of the file first is a short read (100), a write that
// runs out of space a short write (101). Positions are 64-bit: an archive's
// user file may hold more than the 4 GiB a DOS seek reaches.
[[nodiscard]] HostError ReadFileAt(HostFile& file, std::uint64_t position, void* buffer,
                                   std::uint16_t count);
// Whether a call failed because another program holds the region (lock
// violation) or the file (access denied): what waiting may get past.
inline bool HeldByAnotherProgram(std::uint16_t dos) {
  return dos == kDosAccessDenied || dos == kDosLockViolation;
}

// The ranges of count bytes at position that other programs hold locks on,
// where the host leaves locks to be asked about (none where it enforces
// them on every read and write itself), into *held: each lock a probe finds,
// and the parts before and after it asked about again until no part holds
// one, so that k locks take 2k + 1 probes. The byte at 4 GiB is left out,
// as the reads leave it. A probe that fails but for a lock ends the search
// with its failure.
[[nodiscard]] HostError FindLockedRanges(const HostFile& file, std::uint64_t position,
                                         std::uint64_t count, std::vector<HostRange>* held);

// Reads as ReadFileAt does, without asking about locks: for a caller that
// has (FindLockedRanges). A host that enforces locks on its reads fails a
// read that meets one with lock violation (33), as ReadFileAt does.
[[nodiscard]] HostError ReadFileAtUnprobed(HostFile& file, std::uint64_t position, void* buffer,
                                           std::uint16_t count);

[[nodiscard]] HostError WriteFileAt(HostFile& file, std::uint64_t position, const void* buffer,
                                    std::uint16_t count);

// Takes a write lock of the range of the open file, as a node locks what it
// is about to write; the range may reach past the file's end. Another
// program's lock on any byte of it fails with lock violation (33) at once.
// A file opened for reading only is refused with access denied (5), as its
// writes are.
[[nodiscard]] HostError LockFileRange(HostFile& file, std::uint64_t position, std::uint64_t length);
// Lets go of it. A failure is of no use to any caller: closing the file lets
// go of its locks all the same.
void UnlockFileRange(HostFile& file, std::uint64_t position, std::uint64_t length);

// The size of the open file, in 64 bits.
[[nodiscard]] HostError FileSizeOf(HostFile& file, std::uint64_t* size);

// Closes the file if it is open; errors are of no use to any caller.
void CloseFile(HostFile& file);

// Looks for an ordinary file (not a folder) at the file's path and gives its
// size; the file is not opened.
[[nodiscard]] HostError FindOrdinaryFile(HostFile& file, std::uint64_t* size);

// What a host path given as it stands names: for telling a user what an
// argument is. Nothing is opened.
[[nodiscard]] PathKind KindOfHostPath(const std::string& hostPath);

// Where a symbolic link points, as it says; empty where it is none or the
// host does not tell.
[[nodiscard]] std::string LinkTargetOfHostPath(const std::string& hostPath);

// Who may read the file and who owns it, in a user's words ("owned by
// alice, readable by its owner and group bbs"); empty where the host does
// not tell.
[[nodiscard]] std::string AccessOfHostPath(const std::string& hostPath);
