// Texts tested eight bytes at a time for the bytes a writer must treat
// specially (a quote to double, a byte to escape or decode), so that the
// common plain run is copied whole.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
inline constexpr std::uint64_t kEveryHighBit = 0x8080808080808080ULL;

// Lanes of eight bytes, lane k (bits 8k to 8k + 7) holding byte k. A lane
// test below marks a lane by its high bit; a lane above a marked one may be
// marked too, never one below, so the lowest mark is exact.
constexpr std::uint64_t ZeroLanes(std::uint64_t v) {
  return (v - kEveryByte) & ~v & kEveryHighBit;
}
constexpr std::uint64_t LanesEqualTo(std::uint64_t lanes, char c) {
  return ZeroLanes(lanes ^ (static_cast<std::uint8_t>(c) * kEveryByte));
}
constexpr std::uint64_t LanesBelow(std::uint64_t lanes, std::uint8_t limit) {
  return (lanes - limit * kEveryByte) & ~lanes & kEveryHighBit;
}

// The eight bytes at p as lanes. A host of byte order Order loads them with
// byte 0 lowest (little-endian) or highest (big-endian); the big-endian
// load is turned round so that lane k is byte k either way. Order is a
// parameter so that a test runs the other order's branch as well.
template <std::endian Order = std::endian::native>
inline std::uint64_t LoadLanes(const std::uint8_t* p) {
  std::uint64_t loaded;
  std::memcpy(&loaded, p, 8);
  // What a host of the other order would have loaded.
  if constexpr (Order != std::endian::native) loaded = __builtin_bswap64(loaded);
  if constexpr (Order == std::endian::big) loaded = __builtin_bswap64(loaded);
  return loaded;
}

// How many of the first min(count, 8) bytes at p come before the first one
// that Special marks. Reads eight bytes whatever count is: the caller makes
// sure they lie inside its buffer.
template <std::uint64_t (*Special)(std::uint64_t), std::endian Order = std::endian::native>
inline std::size_t PlainBytes(const std::uint8_t* p, std::size_t count) {
  std::uint64_t marks = Special(LoadLanes<Order>(p));
  if (count < 8) marks &= (std::uint64_t{1} << (8 * count)) - 1;
  if (marks == 0) return count < 8 ? count : 8;
  return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// Puts a stored text at `at`: eight bytes at a time while none of them is
// special, copied whole, and a run of eight that holds a special byte byte
// by byte through put(at, byte), which returns where it stopped. Reads and
// writes eight bytes at a time: the text's field must hold the reads (a
// whole number of eights from its start), and what is put past the text is
// put over by what follows.
template <std::uint64_t (*Special)(std::uint64_t), typename PutByte>
inline char* PutScanned(char* at, const std::uint8_t* chars, std::size_t length, PutByte put) {
  std::size_t i = 0;
  while (i < length) {
    std::size_t left = length - i;
    std::size_t chunk = left < 8 ? left : 8;
    if (PlainBytes<Special>(chars + i, left) == chunk) {
      std::memcpy(at, chars + i, 8);
      at += chunk;
      i += chunk;
      continue;
    }
    for (std::size_t end = i + chunk; i < end; ++i) at = put(at, chars[i]);
  }
  return at;
}
