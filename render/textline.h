// A line of output being built: the writers put its bytes and the whole line
// then goes out in one piece.
#pragma once

#include <cstddef>
#include <cstring>

// Room for the longest line any record can give in any format, with the
// slack that the writers' eight-byte copies need past its end (each format
// checks its own sum).
inline constexpr std::size_t kLineCapacity = 2048;

// The first kSpacePrefill bytes of a started line are spaces, so that
// padding within them is only a move of the line's end: a fixed-column line
// is mostly padding, and this keeps a listing close to the cost of its
// reads. Every fixed-column line fits in them.
inline constexpr std::size_t kSpacePrefill = 448;

struct TextLine {
  TextLine() { StartLine(); }
  void StartLine() {
    length = 0;
    std::memset(bytes, ' ', kSpacePrefill);
  }
  std::size_t length;
  char bytes[kLineCapacity];
};
