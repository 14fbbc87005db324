// Inside the host layer: the few primitives each kind of host gives the
// portable core (files.cpp, dospath.cpp, stdstreams.cpp), each about one
// system call's worth. They know nothing of fault points, retries, DOS
// sizes or read-only fallbacks; the core does all of that once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/doserror.h"
#include "host/files.h"
#include "text/forms.h"

namespace primitive {

// Opens the existing ordinary file at a host path, deny-none, for reading
// and writing or for reading only. Anything but an ordinary file (a folder,
// a device, a pipe) is refused as not an ordinary file, without blocking on
// it; another program's open without write sharing as held exclusively.
HostError Open(const std::string& hostPath, bool forWriting, std::intptr_t* handle);

// Whether another program holds a lock on any byte of the range (locked,
// lock violation), where the host leaves locks to be asked about; a host
// that enforces locks on every read and write itself answers no.
HostError ProbeLock(std::intptr_t handle, std::uint64_t start, std::uint64_t length);

// One read or write of up to count bytes at a position; *done tells how many
// moved (0 at the end of the file). A call cut short by a signal comes back
// as interrupted.
HostError ReadAt(std::intptr_t handle, std::uint64_t position, void* buffer, std::size_t count,
                 std::size_t* done);
HostError WriteAt(std::intptr_t handle, std::uint64_t position, const void* buffer,
                  std::size_t count, std::size_t* done);

HostError SizeOf(std::intptr_t handle, std::uint64_t* size);
void Close(std::intptr_t handle);

// What the path names, and its size.
HostError Look(const std::string& hostPath, PathKind* kind, std::uint64_t* size);

// What separates the names of a host path.
extern const char* const kHostSeparators;

// Whether a drive letter of a DOS path is this host's own (Windows) or must
// be put on a folder through its DOSDRIVE_ setting (POSIX).
extern const bool kDrivesAreNative;

// The names of a DOS path (after its drive, "\" or "/" between them) under
// the host folder root (empty: the current folder, "/" or "\": the top),
// matched as the host matches names; into out as far as they resolve.
HostError ResolveNames(std::string_view root, std::string_view names, std::string* out);

// What standard input is: a file, a terminal, or something else (a pipe).
PathKind StandardInputKind();

// A handle of its own on standard input, when that is a file, for reads at
// positions.
HostError DuplicateStandardInput(std::intptr_t* handle);

// The standard streams: 0, 1 and 2.
// Takes each descriptor the program was started without (as TakeStandardStreams
// says); missing[i] tells which, terminal[i] which are terminals. The DOS
// result is of the placeholders.
HostError TakeStreams(bool (&missing)[3], bool (&terminal)[3]);
HostError WriteStream(int stream, const char* bytes, std::size_t count, std::size_t* done);
// From now on the stream's bytes reach a console as they are, not as text
// (Windows; a POSIX terminal takes bytes anyway).
void KeepConsoleBytes(int stream);
// A read of standard input; *done 0 at its end.
HostError ReadStream(char* buffer, std::size_t capacity, std::size_t* done);

// The value of an environment variable (UTF-8 on Windows), or nullptr.
const char* EnvironmentValue(const char* name);

// Whether the character set of the user's locale is UTF-8.
bool LocaleIsUtf8();
// Each of count characters in the locale's character set, into out; a
// character the locale lacks gets length 0.
void EncodeInLocale(const char16_t* codes, Shown* out, std::size_t count);

}  // namespace primitive
