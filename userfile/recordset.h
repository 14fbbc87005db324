// A set of records by their numbers (1 on), one bit each: the records a walk
// has reached, those that are all zeros, those a second look has read.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

struct RecordSet {
  std::vector<std::uint64_t> words;
};

// A set with room for records 1 to records, none in it.
inline RecordSet RecordSetFor(std::uint32_t records) {
  return RecordSet{std::vector<std::uint64_t>((static_cast<std::size_t>(records) + 63) / 64)};
}

inline bool HasRecord(const RecordSet& set, std::int32_t n) {
  auto bit = static_cast<std::uint32_t>(n - 1);
  return bit / 64 < set.words.size() && (set.words[bit / 64] >> (bit % 64) & 1) != 0;
}

// Puts record n in, making room; true where it was in already.
inline bool AddRecord(RecordSet& set, std::int32_t n) {
  auto bit = static_cast<std::uint32_t>(n - 1);
  if (bit / 64 >= set.words.size()) set.words.resize(bit / 64 + 1, 0);
  const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
  std::uint64_t& word = set.words[bit / 64];
  if (word & mask) return true;
  word |= mask;
  return false;
}

inline void RemoveRecord(RecordSet& set, std::int32_t n) {
  auto bit = static_cast<std::uint32_t>(n - 1);
  if (bit / 64 < set.words.size()) set.words[bit / 64] &= ~(std::uint64_t{1} << (bit % 64));
}

// How many of records 1 to records are in.
inline std::uint64_t CountAmongFirst(const RecordSet& set, std::uint32_t records) {
  std::uint64_t count = 0;
  const std::size_t whole = records / 64;
  for (std::size_t i = 0; i < whole && i < set.words.size(); ++i) {
    count += static_cast<std::uint64_t>(std::popcount(set.words[i]));
  }
  if (records % 64 != 0 && whole < set.words.size()) {
    const std::uint64_t mask = (std::uint64_t{1} << (records % 64)) - 1;
    count += static_cast<std::uint64_t>(std::popcount(set.words[whole] & mask));
  }
  return count;
}
