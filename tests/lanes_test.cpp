// The eight-byte lanes of texts, on a host of either byte order:
// the other order's branch runs here too, on the same bytes.
#include "render/lanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace {

constexpr std::uint64_t Quotes(std::uint64_t lanes) {
  return LanesEqualTo(lanes, '"');
}
constexpr std::uint64_t Controls(std::uint64_t lanes) {
  return LanesBelow(lanes, 0x20) | (lanes & kEveryHighBit);
}

// The plain bytes before the first special one among the first min(count, 8),
// counted one by one.
template <typename Special>
std::size_t Counted(const std::string& bytes, std::size_t count, Special special) {
  std::size_t limit = count < 8 ? count : 8;
  for (std::size_t i = 0; i < limit; ++i) {
    if (special(static_cast<std::uint8_t>(bytes[i]))) return i;
  }
  return limit;
}

TEST(TextLanes, BothByteOrdersFindTheFirstSpecialByte) {
  const std::string cases[] = {
      "ABCDEFGH",
      "\"BCDEFGH",
      "ABC\"EFGH",
      "ABCDEFG\"",
      "A\"\"DEFGH",
      "\x01"
      "BCDEFGH",
      "ABCDEF\x80H",
      "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
      "\"\x01\"\x01\"\x01\"\x01",
      "ABCDEFGH",
  };
  for (const std::string& bytes : cases) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (std::size_t count = 0; count <= 9; ++count) {
      std::size_t quotes = Counted(bytes, count, [](std::uint8_t b) { return b == '"'; });
      std::size_t controls =
          Counted(bytes, count, [](std::uint8_t b) { return b < 0x20 || b >= 0x80; });
      EXPECT_EQ((PlainBytes<Quotes, std::endian::little>(p, count)), quotes) << bytes << count;
      EXPECT_EQ((PlainBytes<Quotes, std::endian::big>(p, count)), quotes) << bytes << count;
      EXPECT_EQ((PlainBytes<Controls, std::endian::little>(p, count)), controls) << bytes << count;
      EXPECT_EQ((PlainBytes<Controls, std::endian::big>(p, count)), controls) << bytes << count;
    }
  }
}

}  // namespace
