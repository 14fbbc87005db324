// Which kind of system the programs are built for, for the words that tell
// its users how things are done there (the usage's settings and examples).
#pragma once

#include <cstdint>

enum class HostSystem : std::uint8_t { kPosix, kWindows };

#ifdef _WIN32
inline constexpr HostSystem kHostSystem = HostSystem::kWindows;
#else
inline constexpr HostSystem kHostSystem = HostSystem::kPosix;
#endif

// How the host's text files end their lines: the check's report, which is
// this tool's own text and no DOS line, ends its lines so.
inline constexpr const char* kHostLineEnd = kHostSystem == HostSystem::kWindows ? "\r\n" : "\n";
