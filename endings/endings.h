// How a failed run ends: for every kind of failure, its fixed DOS lines
// (which scripts may match), the one line after them that names the file,
// where it was looked for, why it failed and what to do, and the exit code.
// One table holds them, a row a kind; both programs end through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "failure/error.h"

// The exit code of a request that cannot be carried out as given (EX_USAGE
// of sysexits); no failure of a run ends with it.
inline constexpr int kExitUsage = 64;

struct Ending {
  std::vector<std::string> lines;  // for standard error, in order
  int exitCode = 0;
  // The "I/O Error Code" the lines tell, 0 for none: after it the BBS's
  // programs wait a moment, so that a sysop at a node's screen can read it.
  std::uint16_t ioErrorCode = kDosOk;
};

// The lines and the exit code of a failure; of success, no lines and 0.
[[nodiscard]] Ending EndingOf(const Error& error);

// The exit code alone.
[[nodiscard]] int ExitCodeOf(const Error& error);

// What a file is to the program, as every message names it: "the user file".
[[nodiscard]] const char* RoleName(FileRole role);
