// Inside the host layer: what the file services of every host share
// (host/files.cpp), and the one step each kind of host gives them.
#pragma once

#include <cstdint>

#include "host/doserror.h"
#include "host/fault.h"
#include "host/files.h"

// Records why the call failed in the file and returns its DOS number.
[[nodiscard]] std::uint16_t Refused(HostFile& file, HostError error);

// The fault a test build injects into this call of the file, 0 for none.
[[nodiscard]] std::uint16_t Injected(HostFile& file, HostCall call);

// Resolves the file's DOS path into its host path.
[[nodiscard]] std::uint16_t Resolve(HostFile& file);

// Opens the file at its resolved host path, deny-none, for reading and
// writing or, where writing is refused (or readOnlyOnly), for reading only.
// The host's own: posix/files.cpp, windows/files.cpp.
[[nodiscard]] std::uint16_t OpenResolved(HostFile& file, bool readOnlyOnly);
