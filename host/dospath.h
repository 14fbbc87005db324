// DOS paths on the host: drive letters through a setting per drive, "\" as a
// directory separator, and names matched without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/doserror.h"

// Room for a resolved host path.
inline constexpr std::size_t kHostPathCapacity = 4096;

// The environment variable that names the host folder of drive letter X is
// DOSDRIVE_X (upper case), e.g. DOSDRIVE_C=/srv/bbs/c for C:\.
inline constexpr const char* kDriveVariablePrefix = "DOSDRIVE_";

// Resolves a DOS path to a host path in out. Each name that does not exist
// with its exact case is looked up in its folder without regard to case.
// Returns the DOS result: a drive letter without its setting, or a folder on
// the way that does not exist, is path not found (3); a missing last name is
// file not found (2). On failure out holds the host path as far as it was
// resolved, ending with the name that was not found, and *reason says why.
// Relative paths stay relative to the current folder.
[[nodiscard]] std::uint16_t ResolveDosPath(const char* dosPath, char* out, std::size_t capacity,
                                           HostReason* reason);

// The host path as a user can find it: a relative one is put after the
// current folder. For messages only; out gets at most capacity - 1 characters.
void AbsoluteHostPath(const char* hostPath, char* out, std::size_t capacity);
