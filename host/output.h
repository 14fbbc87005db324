// A buffered output: bytes gathered into large blocks (or line by line at a
// terminal) and written by its target, the first failure kept and returned
// by every call after it, so that a writer learns of it from what it calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/doserror.h"
#include "host/terminal.h"

// Size of an output's buffer. Large enough that a listing costs one write
// call per couple of hundred lines, and that a pipe is filled in one go.
inline constexpr std::size_t kOutputBlock = 64 * 1024;

struct Output {
  // Writes all of count bytes where the output goes; returns the result.
  HostError (*write)(void* context, const char* bytes, std::size_t count) = nullptr;
  void* context = nullptr;
  // Each piece is written out at once: a person at a terminal sees each line
  // when it is complete.
  bool lineByLine = false;
  std::uint16_t failure = 0;  // the DOS number of the first failed write
  // That write failed because the reader of the pipe went away: a normal end
  // for a filter, not a failure to tell of.
  bool readerGone = false;
  std::size_t length = 0;
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kOutputBlock);
  // Code page 437 text shown in another form (at a terminal): each byte put
  // is put as this map has it, but for CR LF, which still end the lines.
  std::unique_ptr<TextMap> shown;
};

// The program's standard output, line by line when it is a terminal.
[[nodiscard]] Output StandardOutput();

// An output into memory, for tests and the fuzz targets.
[[nodiscard]] Output MemoryOutput(std::string* into);

// From now on the code page 437 text put is shown in that form; the exact
// form puts the bytes as they are.
void ShowAs(Output& output, TextForm form);

// Appends bytes; each call is taken as the end of a line. After the first
// failed write, output is dropped. Returns the failure so far, 0 while every
// write has worked.
[[nodiscard]] std::uint16_t OutputBytes(Output& output, const char* bytes, std::size_t count);

// A line of text and its CR LF, as every line of both programs ends;
// returns as OutputBytes does.
[[nodiscard]] std::uint16_t OutputLine(Output& output, std::string_view line);

// Room for count bytes (count <= kOutputBlock) straight in the buffer,
// writing out first if needed; OutputCommit then makes `used` of them
// output, and returns as OutputBytes does.
[[nodiscard]] char* OutputReserve(Output& output, std::size_t count);
[[nodiscard]] std::uint16_t OutputCommit(Output& output, std::size_t used);

// Writes out what is buffered; returns the failure so far.
[[nodiscard]] std::uint16_t OutputFlush(Output& output);
