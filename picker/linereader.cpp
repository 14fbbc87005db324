// The block reader of pickcol's standard input.
#include "picker/linereader.h"

#include <cstring>

#include "host/stdstreams.h"

namespace {

constexpr char kCtrlZ = '\x1A';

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
bool Refill(LineReader& r) {
  r.blockPos = r.blockEnd = 0;
  while (!r.inputOver) {
    std::memcpy(r.block, r.held, r.heldLength);
    std::size_t filled = r.heldLength;
    std::size_t got = 0;
    r.inputError = r.source(r.block + filled, kInputBlock, &got);
    if (!r.inputError.ok() || got == 0) {
      r.inputOver = true;
      return false;
    }
    std::size_t total = filled + got;
    std::size_t end = DataEnd(r.block, total);
    if (total - end > kHoldCapacity) end = total;
    r.heldLength = total - end;
    std::memcpy(r.held, r.block + end, r.heldLength);
    r.blockEnd = end;
    if (end > 0) return true;
  }
  return false;
}

void AppendToLine(LineReader& r, const char* chars, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (chars[i] == '\r') continue;
    ++r.lineFull;
    if (r.lineLength < kMaxLineBytes) r.line[r.lineLength++] = chars[i];
  }
}

}  // namespace

void StartLineReader(LineReader& reader, InputSource source) {
  reader.source = source != nullptr ? source : InputBytes;
  reader.blockPos = reader.blockEnd = 0;
  reader.heldLength = 0;
  reader.inputOver = false;
  reader.inputError = HostError{};
  reader.lineLength = 0;
}

bool ReadLine(LineReader& r, LineView* line, LineEnd* end, HostError* error) {
  r.lineLength = 0;
  r.lineFull = 0;
  bool assembling = false;
  for (;;) {
    if (r.blockPos == r.blockEnd && !Refill(r)) {
      *error = r.inputError;
      if (!assembling) return false;
      *line = LineView{r.line, r.lineLength, r.lineFull};
      *end = LineEnd::kEndOfInput;
      return true;
    }
    const char* start = r.block + r.blockPos;
    std::size_t available = r.blockEnd - r.blockPos;
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', available));
    std::size_t length = feed != nullptr ? static_cast<std::size_t>(feed - start) : available;
    r.blockPos += feed != nullptr ? length + 1 : length;

    if (feed != nullptr && !assembling) {
      // The usual line: whole in the block, at most one carriage return, last.
      const char* cr = static_cast<const char*>(std::memchr(start, '\r', length));
      if (cr == nullptr || cr == start + length - 1) {
        if (cr != nullptr) --length;
        *line = LineView{start, length < kMaxLineBytes ? length : kMaxLineBytes, length};
        *end = LineEnd::kLineFeed;
        *error = HostError{};
        return true;
      }
    }
    assembling = true;
    AppendToLine(r, start, length);
    if (feed != nullptr) {
      *line = LineView{r.line, r.lineLength, r.lineFull};
      *end = LineEnd::kLineFeed;
      *error = HostError{};
      return true;
    }
  }
}
