// Reading the characters of a UTF-8 fixed-column line.
#include "picker/utf8line.h"

#include <cstring>
#include <string_view>

#include "text/unicode.h"
#include "userfile/schema.h"

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

}  // namespace

bool ReadUtf8Line(LineView line, Utf8Line* out) {
  if (line.full == kFixedLineWidth) return false;
  const char* bytes = line.chars;
  const std::size_t n = line.length;
  std::size_t i = 0;
  std::size_t characters = 0;
  std::size_t extra = 0;
  out->wideCount = 0;
  while (i < n) {
    // Most of a line is ASCII: eight bytes at a time while none is more.
    std::uint64_t word;
    while (i + 8 <= n && (std::memcpy(&word, bytes + i, 8), (word & kHighBits) == 0)) {
      i += 8;
      characters += 8;
    }
    if (i == n) break;
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      ++characters;
      continue;
    }
    std::size_t length = Utf8SequenceLength(std::string_view(bytes + i, n - i));
    if (length == 0) {
      // A sequence cut where the reader stopped keeping the line still
      // counts; anything else is no UTF-8.
      if (line.length < line.full && n - i < 4) break;
      return false;
    }
    extra += length - 1;
    if (characters < kMaxLineLength) {
      out->wide[out->wideCount++] = {static_cast<std::uint16_t>(characters),
                                     static_cast<std::uint16_t>(extra)};
    }
    i += length;
    ++characters;
  }
  if (out->wideCount == 0) return false;
  out->fullCharacters = characters + (line.full - line.length);
  if (characters <= kMaxLineLength) {
    out->characters = characters;
    out->bytes = i;
  } else {
    // Kept as far as the line's limit, as a code page 437 line is.
    out->characters = kMaxLineLength;
    out->bytes = kMaxLineLength + out->wide[out->wideCount - 1].extra;
  }
  return true;
}

std::size_t ByteOfCharacter(const Utf8Line& line, std::size_t c) {
  if (c >= line.characters) return line.bytes;
  // The last character outside ASCII before c.
  std::size_t low = 0;
  std::size_t high = line.wideCount;
  while (low < high) {
    std::size_t mid = (low + high) / 2;
    if (line.wide[mid].at < c) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return c + (low == 0 ? 0 : line.wide[low - 1].extra);
}
