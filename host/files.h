// DOS-like file services: files opened read/write with deny-none sharing,
// positioned reads and writes at 32-bit byte positions that respect other
// programs' region locks, file sizes, and the search for an ordinary file.
// Every function returns a DOS result number (host/doserror.h), 0 for success.
#pragma once

#include <cstddef>
#include <cstdint>

// A DOS path holds at most 79 characters.
inline constexpr std::size_t kMaxDosPath = 79;

struct HostFile {
  int handle = -1;
  bool open = false;
  char path[kMaxDosPath + 1] = {};  // exactly as configured, for messages
};

// Sets the path a later open uses. A path longer than a DOS path is refused
// (path not found, 3) and the file keeps no path.
std::uint16_t SetFilePath(HostFile& file, const char* dosPath);

// Opens the existing file at the file's path for reading and writing, sharing
// deny none. Fails with access denied (5) when another program holds the file
// deny-write or deny-all, when it is a folder or not an ordinary file, or when
// the host refuses write access.
std::uint16_t OpenExistingFile(HostFile& file);

// Creates a new, empty file at the file's path and opens it as above. An
// existing file is never truncated: that fails with file exists (80).
std::uint16_t CreateNewFile(HostFile& file);

// Reads or writes exactly count bytes at a byte position. A range that another
// program has locked fails with lock violation (33) and is not touched; a read
// that meets the end of the file first is a short read (100), a write that
// runs out of space a short write (101). Positions are unsigned 32-bit, as DOS
// seeks are.
std::uint16_t ReadFileAt(HostFile& file, std::uint32_t position, void* buffer, std::uint16_t count);
std::uint16_t WriteFileAt(HostFile& file, std::uint32_t position, const void* buffer,
                          std::uint16_t count);

// The size of the open file as a DOS size (at most 4 GiB - 1).
std::uint16_t FileSizeOf(HostFile& file, std::uint32_t* size);

// Closes the file if it is open; errors are of no use to any caller.
void CloseFile(HostFile& file);

// Looks for an ordinary file (not a folder) at a DOS path and gives its size.
std::uint16_t FindOrdinaryFile(const char* dosPath, std::uint32_t* size);
