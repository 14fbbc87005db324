// Inside the host layer: what the system the programs are built for gives
// the table of host methods (host/methods.h), each defined in posix/ or
// windows/ beside the calls it makes; platform.cpp gathers them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/methods.h"

// Gives the functions of both systems one set of signatures, so that platform.cpp can take their
// addresses without knowing which system it is built for. Everything is static, so no object
// carries state between calls. The functions are settled by the definitions linked in, the
// constants at compile time by _WIN32. A changed signature must still fit its pointer in
// HostMethods.
struct Platform {
  static HostError Open(const HostFile& file, bool forWriting, std::intptr_t* handle);
  static HostError ProbeLock(const HostFile& file, std::uint64_t start, std::uint64_t length,
                             HostRange* found);
  static HostError LockRange(const HostFile& file, std::uint64_t start, std::uint64_t length,
                             bool take);
  static HostError ReadAt(const HostFile& file, std::uint64_t position, void* buffer,
                          std::size_t count, std::size_t* done);
  static HostError WriteAt(const HostFile& file, std::uint64_t position, const void* buffer,
                           std::size_t count, std::size_t* done);
  static HostError SizeOf(const HostFile& file, std::uint64_t* size);
  static void Close(const HostFile& file);
  static HostError OpenPipe(const HostFile& file, std::intptr_t* handle);
  static HostError ReadPipe(const HostFile& file, void* buffer, std::size_t count,
                            std::size_t* done);

  static HostError Look(const std::string& hostPath, PathKind* kind, std::uint64_t* size);
  // On POSIX each name is tried as spelled, then by a scan of its folder ignoring case: root
  // "/data" with "SUB\A.DAT" gives "/data/sub/A.DAT" if only the folder's case differs. A missing
  // last name is file not found, an earlier one path not found, and *out then ends with the name
  // that failed.
  static HostError ResolveNames(std::string_view root, std::string_view names, std::string* out);
  static std::string CurrentFolder();
  static std::string LinkTarget(const std::string& hostPath);
  static std::string AccessOf(const std::string& hostPath);

  static HostError TakeStreams(bool (&missing)[3], bool (&terminal)[3]);
  static HostError WriteStream(int stream, const char* bytes, std::size_t count, std::size_t* done);
  static void KeepConsoleBytes(int stream);
  static HostError ReadStream(char* buffer, std::size_t capacity, std::size_t* done);
  static PathKind StandardInputKind();
  static HostError DuplicateStandardInput(std::intptr_t* handle);

  static void* AllocateLarge(std::size_t size);
  static void ReleaseLarge(void* bytes, std::size_t size);
  static void LocalDate(int* year, int* month, int* day);
  static std::uint64_t MonotonicNs();
  // The deadline is a reading of MonotonicNs plus the wait, not a duration, so a sleep resumed
  // after a signal does not grow longer.
  static void SleepUntilNs(std::uint64_t deadline);

  static const char* EnvironmentValue(const char* name);
  static bool LocaleIsUtf8();
  // On POSIX every out[i] is reset first, so a character that cannot be converted, or a locale
  // that cannot be opened, leaves an empty Shown.
  static void EncodeInLocale(const char16_t* codes, Shown* out, std::size_t count);

#ifdef _WIN32
  static constexpr const char* kSeparators = "\\/";
  static constexpr bool kDrivesAreNative = true;
  // The configuration's paths are code page 437, as DOS wrote them; the
  // wide functions take every name.
  static constexpr bool kNamesAreUtf8 = true;
#else
  static constexpr const char* kSeparators = "/";
  static constexpr bool kDrivesAreNative = false;
  static constexpr bool kNamesAreUtf8 = false;
#endif
};
