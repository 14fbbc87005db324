// Lines of standard input as a DOS text stream: a line ends at a line feed, a
// carriage return is not part of any line, and a Ctrl-Z followed by nothing
// but Ctrl-Z, CR and LF ends the input. Any other Ctrl-Z is data.
#pragma once

#include <cstddef>
#include <cstdint>

// Characters kept of one line; the rest of a longer line is read and dropped.
inline constexpr std::size_t kMaxLineLength = 511;

// Input is read in blocks this large, so that a listing costs few reads.
inline constexpr std::size_t kInputBlock = 128 * 1024;

enum class LineEnd {
  kLineFeed,    // a whole line, ended by a line feed
  kEndOfInput,  // the last piece of the input, with no line feed after it
};

struct LineView {
  const char* chars;
  std::size_t length;
};

// Where the lines come from: standard input in the program; tests and the
// fuzzer put a source of their own in its place. Same contract as InputBytes.
using InputSource = std::uint16_t (*)(char* buffer, std::size_t capacity, std::size_t* got);

// Puts a source in place (nullptr: standard input) and forgets all input read
// so far.
void StartLineReader(InputSource source);

// Reads the next line of standard input. Returns false once the input is used
// up and nothing more was read; otherwise sets the line (valid until the next
// call) and how it ended. A read error stops the input like its end; *error
// then tells the DOS number (0 otherwise).
bool ReadLine(LineView* line, LineEnd* end, std::uint16_t* error);
