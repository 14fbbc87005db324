// The block reader of pickcol's standard input.
#include "picker/linereader.h"

#include <cstring>

#include "host/stdstreams.h"

namespace {

constexpr char kCtrlZ = '\x1A';

InputSource Source = InputBytes;
char Block[kInputBlock];
std::size_t BlockPos = 0;
std::size_t BlockEnd = 0;
bool InputOver = false;  // end of input, Ctrl-Z or a read error seen
std::uint16_t InputError = 0;

// A line that crosses a block boundary or holds a stray carriage return is
// put together here; the common line lies whole in the block and is used in
// place.
char LineBuffer[kMaxLineLength];
std::size_t LineLength = 0;

// Refills the block; false when no more input will come.
bool Refill() {
  BlockPos = BlockEnd = 0;
  if (InputOver) return false;
  std::size_t got = 0;
  InputError = Source(Block, sizeof Block, &got);
  if (InputError != 0 || got == 0) {
    InputOver = true;
    return false;
  }
  if (const void* stop = std::memchr(Block, kCtrlZ, got)) {
    got = static_cast<std::size_t>(static_cast<const char*>(stop) - Block);
    InputOver = true;
  }
  BlockEnd = got;
  return got > 0;
}

void AppendToLineBuffer(const char* chars, std::size_t count) {
  for (std::size_t i = 0; i < count && LineLength < kMaxLineLength; ++i) {
    if (chars[i] != '\r') LineBuffer[LineLength++] = chars[i];
  }
}

}  // namespace

void StartLineReader(InputSource source) {
  Source = source != nullptr ? source : InputBytes;
  BlockPos = BlockEnd = 0;
  InputOver = false;
  InputError = 0;
}

bool ReadLine(LineView* line, LineEnd* end, std::uint16_t* error) {
  LineLength = 0;
  bool assembling = false;
  for (;;) {
    if (BlockPos == BlockEnd && !Refill()) {
      *error = InputError;
      if (!assembling) return false;
      *line = LineView{LineBuffer, LineLength};
      *end = LineEnd::kEndOfInput;
      return true;
    }
    const char* start = Block + BlockPos;
    std::size_t available = BlockEnd - BlockPos;
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', available));
    std::size_t length = feed != nullptr ? static_cast<std::size_t>(feed - start) : available;
    BlockPos += feed != nullptr ? length + 1 : length;

    if (feed != nullptr && !assembling) {
      // The usual line: whole in the block, at most one carriage return, last.
      const char* cr = static_cast<const char*>(std::memchr(start, '\r', length));
      if (cr == nullptr || cr == start + length - 1) {
        if (cr != nullptr) --length;
        *line = LineView{start, length < kMaxLineLength ? length : kMaxLineLength};
        *end = LineEnd::kLineFeed;
        *error = 0;
        return true;
      }
    }
    assembling = true;
    AppendToLineBuffer(start, length);
    if (feed != nullptr) {
      *line = LineView{LineBuffer, LineLength};
      *end = LineEnd::kLineFeed;
      *error = 0;
      return true;
    }
  }
}
