// The UTF-8 form of a fixed-column line (userlist --encoding=utf-8): its
// columns stand at the same characters as in the code page 437 form, but a
// character may take up to four bytes. A line is taken as UTF-8 when it is
// not 342 bytes long (a code page 437 line of 342 characters is) and its
// bytes are valid UTF-8 with a character outside ASCII among them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picker/linereader.h"

// Where the characters of a UTF-8 line stand: the characters outside ASCII,
// each with the bytes it and those before it take beyond one a character,
// so that the byte of any character is found without a table of all.
struct Utf8Line {
  struct Wide {
    std::uint16_t at;     // the character's place in the line
    std::uint16_t extra;  // bytes beyond one a character, of it and all before it
  };
  std::size_t characters = 0;  // of the line as kept (at most kMaxLineLength)
  std::size_t bytes = 0;       // that they take
  std::size_t fullCharacters =
      0;  // of the whole line as read, bytes past what was kept counted as one each
  std::size_t wideCount = 0;
  Wide wide[kMaxLineLength];
};

// Whether the line is one to cut by characters, and where they stand.
[[nodiscard]] bool ReadUtf8Line(LineView line, Utf8Line* out);

// The byte at which the character at place c begins (the end of the line's
// kept bytes for c at or past its last character).
[[nodiscard]] std::size_t ByteOfCharacter(const Utf8Line& line, std::size_t c);
