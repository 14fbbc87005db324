// The block reader of pickcol's standard input.
#include "picker/linereader.h"

#include <cstring>

#include "host/stdstreams.h"

namespace {

constexpr char kCtrlZ = '\x1A';

// A Ctrl-Z ends the input only as a DOS end-of-file marker: when nothing but
// more Ctrl-Z, CR and LF follow it to the end. Such a run at the end of a
// block is held back until the next other byte (it was data) or the end of
// the input (it was the marker and its padding) decides. A run longer than
// this is no marker's padding and is taken as data.
constexpr std::size_t kHoldCapacity = 64 * 1024;

InputSource Source = InputBytes;
char Block[kHoldCapacity + kInputBlock];
std::size_t BlockPos = 0;
std::size_t BlockEnd = 0;
char Held[kHoldCapacity];
std::size_t HeldLength = 0;
bool InputOver = false;  // end of input or a read error seen
std::uint16_t InputError = 0;

// A line that crosses a block boundary or holds a stray carriage return is
// put together here; the common line lies whole in the block and is used in
// place.
char LineBuffer[kMaxLineLength];
std::size_t LineLength = 0;

bool MayFollowTheMarker(char c) {
  return c == kCtrlZ || c == '\r' || c == '\n';
}

// Where the data of bytes[0, count) ends if the input ended after them: at the
// first Ctrl-Z after the last byte that may not follow a marker, else at count.
std::size_t DataEnd(const char* bytes, std::size_t count) {
  std::size_t tail = count;
  while (tail > 0 && MayFollowTheMarker(bytes[tail - 1])) --tail;
  const void* marker = std::memchr(bytes + tail, kCtrlZ, count - tail);
  return marker != nullptr ? static_cast<std::size_t>(static_cast<const char*>(marker) - bytes)
                           : count;
}

// Refills the block, the held run first; false when no more data will come.
// At the end of the input (or a read error) a held run is the marker and is
// dropped.
bool Refill() {
  BlockPos = BlockEnd = 0;
  while (!InputOver) {
    std::memcpy(Block, Held, HeldLength);
    std::size_t filled = HeldLength;
    std::size_t got = 0;
    InputError = Source(Block + filled, kInputBlock, &got);
    if (InputError != 0 || got == 0) {
      InputOver = true;
      return false;
    }
    std::size_t total = filled + got;
    std::size_t end = DataEnd(Block, total);
    if (total - end > kHoldCapacity) end = total;
    HeldLength = total - end;
    std::memcpy(Held, Block + end, HeldLength);
    BlockEnd = end;
    if (end > 0) return true;
  }
  return false;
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
  HeldLength = 0;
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
