// Letters without regard to case, as DOS names, the BBS's user names and the
// options are compared: the ASCII letters folded, every other byte as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr char LowerLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The text with its ASCII letters in lower case (a value's name, NAME, as a
// manual writes it).
inline std::string LowerLetters(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = LowerLetter(c);
  return lowered;
}

constexpr bool SameLetters(char a, char b) {
  return LowerLetter(a) == LowerLetter(b);
}

// Whether the texts are the same but for the case of their letters.
constexpr bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!SameLetters(a[i], b[i])) return false;
  }
  return true;
}

// The texts in the order of their letters without regard to case, byte by
// byte, a text before those it begins: below 0, 0 or above 0.
constexpr int CompareLetters(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(LowerLetter(a[i]));
    unsigned char y = static_cast<unsigned char>(LowerLetter(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
