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

// A character as Unicode's simple case folding has it, for the characters
// the code pages hold (Latin, Greek, Cyrillic): a capital letter as its
// small one, the final sigma and the micro sign as the letters they fold
// to; every other character as it is.
constexpr char32_t FoldedCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0xB5) return c;
  if (c == 0xB5) return 0x3BC;  // micro sign: small mu
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A: pairs of capital and small, but for the dotted
    // capital I, the kra, the n after an apostrophe and the long s; from
    // L with a stroke's neighbours on, the capital is odd.
    if (c == 0x130 || c == 0x138 || c == 0x149) return c;
    if (c == 0x178) return 0xFF;
    if (c == 0x17F) return U's';
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return oddCapitals ? (c % 2 == 1 ? c + 1 : c) : (c % 2 == 0 ? c + 1 : c);
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek capitals
  if (c == 0x3C2) return 0x3C3;                                 // final sigma
  if (c >= 0x386 && c <= 0x38F) {
    switch (c) {
      case 0x386:
        return 0x3AC;
      case 0x388:
        return 0x3AD;
      case 0x389:
        return 0x3AE;
      case 0x38A:
        return 0x3AF;
      case 0x38C:
        return 0x3CC;
      case 0x38E:
        return 0x3CD;
      case 0x38F:
        return 0x3CE;
      default:
        return c;
    }
  }
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;  // Cyrillic capitals with marks
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;  // Cyrillic capitals
  return c;
}
