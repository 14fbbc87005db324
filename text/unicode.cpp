// The conversions between the DOS code pages, UTF-8 and UTF-16, the same on
// every host.
#include "text/unicode.h"

namespace {

// Four bytes hold the longest UTF-8 sequence. The array has no ending NUL, so the length returned
// bounds what is added.
void AppendUtf8(std::string& out, char32_t code) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(EncodeUtf8(code, bytes)));
}

// Where char is signed, a byte such as 0xC3 is negative and would pass as below 0x80; the cast
// keeps the range tests right.
unsigned char Byte(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

}  // namespace

void AddUtf8OfDosText(std::string& out, std::string_view text, CodePage page) {
  for (char c : text) AppendUtf8(out, CharacterOf(static_cast<unsigned char>(c), page));
}

std::string Utf8OfDosText(std::string_view text, CodePage page) {
  std::string out;
  AddUtf8OfDosText(out, text, page);
  return out;
}

void AddUtf8GlyphsOfDosText(std::string& out, std::string_view text, CodePage page) {
  for (char c : text) AppendUtf8(out, GlyphOf(static_cast<unsigned char>(c), page));
}

std::string Utf8GlyphsOfDosText(std::string_view text, CodePage page) {
  std::string out;
  AddUtf8GlyphsOfDosText(out, text, page);
  return out;
}

std::size_t Utf8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  unsigned char lead = Byte(text, 0);
  if (lead < 0x80) return 1;
  // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could begin only overlong forms, and 0xF5
  // and up lie past U+10FFFF, so all of them give 0.
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((Byte(text, i) & 0xC0) != 0x80) return 0;
  }
  // The second byte is enough to tell these cases: ED 9F BF is U+D7FF, but ED A0 80 would be the
  // surrogate U+D800.
  unsigned char second = Byte(text, 1);
  // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
    return 0;
  }
  return length;
}

std::string Utf8OfHostText(std::string_view text, CodePage page) {
  std::string out;
  out.reserve(text.size());
  std::size_t kept = 0;  // where the valid UTF-8 not yet copied begins
  for (std::size_t i = 0; i < text.size();) {
    if (Byte(text, i) < 0x80) {
      ++i;
      continue;
    }
    if (std::size_t length = Utf8SequenceLength(text.substr(i))) {
      i += length;
      continue;
    }
    // Copies the valid run before the bad byte first, to keep the order. With "a", 0x81, "b" in
    // code page 437, "a" is copied, 0x81 is added as U+00FC, and "b" follows after the loop.
    out.append(text.substr(kept, i - kept));
    AppendUtf8(out, CharacterOf(Byte(text, i), page));
    // Moves on by one byte only, so the bytes after a broken lead are each tested again as a
    // possible start.
    kept = ++i;
  }
  out.append(text.substr(kept));
  return out;
}

std::u16string Utf16OfText(std::string_view text, CodePage page) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) {
      out += CharacterOf(Byte(text, i), page);
      ++i;
      continue;
    }
    // The mask drops the length bits of the lead: E2 82 AC keeps 2 of E2, then gives 0x82 and
    // 0x20AC. A single byte goes unmasked, as the shift by 1 would lose its bit 0x40.
    char32_t code = length == 1 ? Byte(text, i) : Byte(text, i) & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (Byte(text, i + k) & 0x3F);
    if (code >= 0x10000) {
      // Leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, then D83D and DE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += length;
  }
  return out;
}

std::string Utf8OfUtf16(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    bool high = code >= 0xD800 && code <= 0xDBFF;
    // A high surrogate at the end, or before anything but a low one, falls to the next branch; the
    // unit after it is then read on its own.
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    AppendUtf8(out, code);
  }
  return out;
}
