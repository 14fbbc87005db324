// How a failed run ends: for every kind of failure, its fixed DOS lines
// (which scripts may match), the one line after them that names the file,
// where it was looked for, why it failed and what to do, and the exit code.
// One table holds them, a row a kind; both programs end through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "failure/error.h"
#include "failure/facts.h"
#include "userfile/check.h"

// The exit code of a request that cannot be carried out as given (EX_USAGE
// of sysexits); no failure of a run ends with it.
inline constexpr int kExitUsage = 64;

// The exit codes of a check that ran to its end, a verdict each, with what
// --help says of it.
struct VerdictExit {
  Verdict verdict;
  int exitCode;
  const char* means;
};
inline constexpr VerdictExit kVerdictExits[] = {
    {Verdict::kSound, 0, "sound"},
    {Verdict::kUnreached, 10, "records no link reaches"},
    {Verdict::kDamaged, 11, "damaged"},
    {Verdict::kNotAUserFile, 12, "no user file"},
    {Verdict::kChanging, 13, "changing under every pass"},
};
[[nodiscard]] int ExitCodeOfVerdict(Verdict verdict);
// "0 sound, 10 records no link reaches, ..., 13 changing under every pass"
[[nodiscard]] std::string VerdictExitsText();

// A line for standard error: a fixed line of the DOS programs, whose bytes
// scripts may match and which stays as it is, or one of the program's own
// ("userlist: ...", "pickcol: ..."), which is UTF-8.
struct EndingLine {
  std::string text;
  bool own = false;
};

struct Ending {
  std::vector<EndingLine> lines;  // for standard error, in order
  int exitCode = 0;
  // The "I/O Error Code" the lines tell, 0 for none: after it the BBS's
  // programs wait a moment, so that a sysop at a node's screen can read it.
  std::uint16_t ioErrorCode = kDosOk;
  // The code page the stored texts it quotes (a user's name) are shown in.
  CodePage page = CodePage::k437;

  void Fixed(std::string text) { lines.push_back(EndingLine{std::move(text), false}); }
  void Own(std::string text) { lines.push_back(EndingLine{std::move(text), true}); }
};

// The lines and the exit code of a failure, stored texts shown in the code
// page; of success, no lines and 0.
[[nodiscard]] Ending EndingOf(const Error& error, CodePage page = CodePage::k437);

// Writes the lines to standard error, each as its kind is written.
void WriteEnding(const Ending& ending);

// The exit code alone.
[[nodiscard]] int ExitCodeOf(const Error& error);

// What a file is to the program, as every message names it: "the user file".
[[nodiscard]] const char* RoleName(FileRole role);

// "bytes 280-535", and " (process 2817)" where the holder is known: as
// every message names a held range and its holder.
[[nodiscard]] std::string RangeText(ByteRange bytes);
[[nodiscard]] std::string HolderText(std::int32_t holder);
