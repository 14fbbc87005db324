// Lines of standard input as a DOS text stream: a line ends at a line feed, a
// carriage return is not part of any line, and a Ctrl-Z followed by nothing
// but Ctrl-Z, CR and LF ends the input. Any other Ctrl-Z is data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/doserror.h"

// Characters kept of one line; the rest of a longer line is read and
// dropped. A UTF-8 line's characters take up to four bytes each: so many
// bytes are kept, and the line's reader keeps its characters.
inline constexpr std::size_t kMaxLineLength = 511;
inline constexpr std::size_t kMaxLineBytes = 4 * kMaxLineLength;

// Input is read in blocks this large, so that a listing costs few reads.
inline constexpr std::size_t kInputBlock = 128 * 1024;

// A Ctrl-Z ends the input only as a DOS end-of-file marker: when nothing but
// more Ctrl-Z, CR and LF follow it to the end. Such a run at the end of a
// block is held back until the next other byte (it was data) or the end of
// the input (it was the marker and its padding) decides. A run longer than
// this is no marker's padding and is taken as data.
inline constexpr std::size_t kHoldCapacity = 64 * 1024;

enum class LineEnd {
  kLineFeed,    // a whole line, ended by a line feed
  kEndOfInput,  // the last piece of the input, with no line feed after it
};

struct LineView {
  const char* chars;
  std::size_t length;
  std::size_t full = 0;  // the line's bytes before it was cut to kMaxLineBytes
};

// Where the lines come from: standard input in the program; tests and the
// fuzzer put a source of their own in its place. Same contract as InputBytes.
using InputSource = HostError (*)(char* buffer, std::size_t capacity, std::size_t* got);

// The reader's buffers and state; large, so the program keeps one for the run.
struct LineReader {
  InputSource source = nullptr;
  char block[kHoldCapacity + kInputBlock];
  std::size_t blockPos = 0;
  std::size_t blockEnd = 0;
  char held[kHoldCapacity];
  std::size_t heldLength = 0;
  bool inputOver = false;  // end of input or a read error seen
  HostError inputError;
  // A line that crosses a block boundary or holds a stray carriage return is
  // put together here; the common line lies whole in the block and is used
  // in place.
  char line[kMaxLineBytes];
  std::size_t lineLength = 0;
  std::size_t lineFull = 0;  // of the line being put together, all that was read of it
};

// Starts a reader on a source (nullptr: standard input).
void StartLineReader(LineReader& reader, InputSource source);

// Reads the next line. Returns false once the input is used up and nothing
// more was read; otherwise sets the line (valid until the next call) and how
// it ended. A read error stops the input like its end; *error then tells the
// DOS number (0 otherwise).
[[nodiscard]] bool ReadLine(LineReader& reader, LineView* line, LineEnd* end, HostError* error);
