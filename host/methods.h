// Inside the host layer: the table of what each kind of host does, each
// entry about one system call's worth. POSIX, Windows and the in-memory host
// each fill one; fault injection wraps any of them at run time. The entries
// know nothing of fault points, retries, DOS sizes or read-only fallbacks:
// the portable core (files.cpp, dospath.cpp, environment.cpp,
// stdstreams.cpp) does all of that once, over the table in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/doserror.h"
#include "host/hostfile.h"
#include "text/forms.h"

struct HostMethods {
  // Files. Each entry takes the file whole, so that a wrapper can name it
  // by its configured path.

  // Opens the existing ordinary file at file.hostPath, deny-none, for
  // reading and writing or for reading only. Anything but an ordinary file
  // (a folder, a device, a pipe) is refused as not an ordinary file, without
  // blocking on it; another program's open without write sharing as held
  // exclusively.
  HostError (*open)(const HostFile& file, bool forWriting, std::intptr_t* handle);
  // Whether another program holds a lock on any byte of the range (locked,
  // lock violation), where the host leaves locks to be asked about; a host
  // that enforces locks on every read and write itself answers no. Of a lock
  // found, *found is its range within the one asked about, as far as the
  // host tells (else all of it): one lock in the way, not the lowest.
  HostError (*probeLock)(const HostFile& file, std::uint64_t start, std::uint64_t length,
                         HostRange* found);
  // Takes (take) or lets go of a write lock of the range of a file open for
  // writing, as a node locks a record it writes; the range may reach past
  // the file's end. A lock another program holds on any byte of it fails
  // the take at once (locked, lock violation).
  HostError (*lockRange)(const HostFile& file, std::uint64_t start, std::uint64_t length,
                         bool take);
  // One read or write of up to count bytes at a position; *done tells how
  // many moved (0 at the end of the file). A call cut short by a signal
  // comes back as interrupted.
  HostError (*readAt)(const HostFile& file, std::uint64_t position, void* buffer, std::size_t count,
                      std::size_t* done);
  HostError (*writeAt)(const HostFile& file, std::uint64_t position, const void* buffer,
                       std::size_t count, std::size_t* done);
  HostError (*sizeOf)(const HostFile& file, std::uint64_t* size);
  void (*close)(const HostFile& file);
  // Opens the pipe at file.hostPath (a named pipe, a process
  // substitution's, /dev/stdin that is a pipe) for reading, once its writer
  // has opened it; anything else is refused as not an ordinary file. Where
  // the host has no such pipes, everything is.
  HostError (*openPipe)(const HostFile& file, std::intptr_t* handle);
  // The next bytes of such a pipe, up to count; *done 0 at its end.
  HostError (*readPipe)(const HostFile& file, void* buffer, std::size_t count, std::size_t* done);

  // Paths.

  // What the path names, and its size.
  HostError (*look)(const std::string& hostPath, PathKind* kind, std::uint64_t* size);
  // The names of a DOS path (after its drive, "\" or "/" between them) under
  // the host folder root (empty: the current folder, "/" or "\": the top),
  // matched as the host matches names; into out as far as they resolve.
  HostError (*resolveNames)(std::string_view root, std::string_view names, std::string* out);
  // The current folder, empty when it cannot be told.
  std::string (*currentFolder)();
  // Where a symbolic link points, and who may read a file, in a user's
  // words; empty where the host does not tell.
  std::string (*linkTarget)(const std::string& hostPath);
  std::string (*accessOf)(const std::string& hostPath);
  // What separates the names of a host path; the first is the host's own.
  const char* separators;
  // Whether a drive letter of a DOS path is this host's own (Windows) or
  // must be put on a folder through its DOSDRIVE_ setting (POSIX).
  bool drivesAreNative;
  // Whether the host names files in UTF-8 (Windows, through its wide
  // functions) rather than in bytes as they stand.
  bool namesAreUtf8;

  // The standard streams: 0, 1 and 2.

  // Takes each descriptor the program was started without (as
  // TakeStandardStreams says); missing[i] tells which, terminal[i] which are
  // terminals.
  HostError (*takeStreams)(bool (&missing)[3], bool (&terminal)[3]);
  HostError (*writeStream)(int stream, const char* bytes, std::size_t count, std::size_t* done);
  // From now on the stream's bytes reach a console as they are, not as text
  // (Windows; a POSIX terminal takes bytes anyway).
  void (*keepConsoleBytes)(int stream);
  // A read of standard input; *done 0 at its end.
  HostError (*readStream)(char* buffer, std::size_t capacity, std::size_t* done);
  // What standard input is: a file, a terminal, or something else (a pipe).
  PathKind (*standardInputKind)();
  // A handle of its own on standard input, when that is a file, for reads
  // at positions.
  HostError (*duplicateStandardInput)(std::intptr_t* handle);

  // Memory for a whole file's records: size bytes, not set to anything, in
  // the processor's large pages where the host can have them, so that tens
  // of megabytes cost a few page faults; nullptr where there is not that
  // much. Given back with its size.
  void* (*allocateLarge)(std::size_t size);
  void (*releaseLarge)(void* bytes, std::size_t size);

  // The clock of the waits for another node: nanoseconds since some fixed
  // moment, and a sleep until it reads at least deadline.
  std::uint64_t (*monotonicNs)();
  void (*sleepUntilNs)(std::uint64_t deadline);
  // The local date: year, month (1 to 12) and day of the month.
  void (*localDate)(int* year, int* month, int* day);

  // The environment and the locale.

  // The value of an environment variable (UTF-8 on Windows), or nullptr.
  const char* (*environmentValue)(const char* name);
  // Whether the character set of the user's locale is UTF-8.
  bool (*localeIsUtf8)();
  // Each of count characters in the locale's character set, into out; a
  // character the locale lacks is left as it is.
  void (*encodeInLocale)(const char16_t* codes, Shown* out, std::size_t count);
};

// The table of the host this program was built for (posix/ or windows/).
extern const HostMethods kPlatformHost;

// The table in use: the platform's, unless another was put in its place.
// Asked for on every read of a record, so inline.
extern const HostMethods* HostInUse;  // the host layer's own state
[[nodiscard]] inline const HostMethods& Host() {
  return *HostInUse;
}

// Puts a table in place of the one in use, before the program makes its
// first host call: the fault-injecting build and the fuzz targets do.
void UseHost(const HostMethods& methods);
