// The forms of the BBS's text and of host text, the same on every host.
#include "text/forms.h"

#include "text/letters.h"
#include "text/unicode.h"

namespace {

Shown Question() {
  Shown shown;
  shown.bytes[0] = '?';
  shown.length = 1;
  return shown;
}

}  // namespace

std::optional<Encoding> EncodingNamed(std::string_view name) {
  for (const EncodingName& each : kEncodingNames) {
    if (SameLetters(name, each.name)) return each.encoding;
  }
  return std::nullopt;
}

bool TakeEncodingNamed(std::string_view name, Encoding* encoding) {
  std::optional<Encoding> named = EncodingNamed(name);
  if (named) *encoding = *named;
  return named.has_value();
}

// A byte that no branch of the first loop takes keeps length 0. Only the locale's form leaves such
// bytes, in the upper half, and the second loop fills them.
TextMap TextMapOf(TextForm form, CodePage page, const Shown* localeHigh) {
  TextMap map;
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<unsigned char>(b);
    Shown& shown = map.byByte[b];
    if (form == TextForm::kUtf8) {
      shown = Utf8Shown(GlyphOf(byte, page));
    } else if (form == TextForm::kLocale && IsControlByte(byte)) {
      shown = Question();
    } else if (form == TextForm::kExact || b < 0x80) {
      // Reached by all 256 values in the exact form, but in the locale's form only by those below
      // 0x80 that are no controls.
      shown.bytes[0] = static_cast<char>(byte);
      shown.length = 1;
    }
  }
  if (form == TextForm::kLocale) {
    for (int b = 0x80; b < 256; ++b) {
      // localeHigh must hold 128 entries and starts at byte 0x80, so byte 0xE1 reads entry 0x61.
      // Without it the whole upper half becomes "?".
      const Shown* high = localeHigh != nullptr ? &localeHigh[b - 0x80] : nullptr;
      map.byByte[b] = high != nullptr && high->length > 0 ? *high : Question();
    }
  }
  return map;
}

TextMap ExportFileMap(CodePage page) {
  TextMap map;
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<unsigned char>(b);
    map.byByte[b] = b == 0 ? Utf8Shown(kNulSymbol) : ExportShown(byte, page);
  }
  return map;
}

std::string ShownOnError(std::string_view text, CodePage page) {
  return Utf8GlyphsOfDosText(text, page);
}

std::string CleanedFor(std::string_view hostText, TextForm form) {
  // Returns before any byte is looked at, so controls stay in the exact form.
  if (form == TextForm::kExact) return std::string(hostText);
  std::string text;
  for (std::size_t i = 0; i < hostText.size(); ++i) {
    auto byte = static_cast<unsigned char>(hostText[i]);
    if (IsControlByte(byte)) {
      Shown shown = form == TextForm::kUtf8 ? Utf8Shown(Cp437Glyph(byte)) : Question();
      text.append(shown.bytes, shown.length);
    } else if (form == TextForm::kUtf8 && byte == 0xC2 && i + 1 < hostText.size() &&
               static_cast<unsigned char>(hostText[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(hostText[i + 1]) < 0xA0) {
      // U+0080 to U+009F, which some terminals take as controls.
      text += '?';
      // Skips the second byte of the pair, which would otherwise be copied alone as broken UTF-8:
      // C2 9B gives one "?", while C2 A0 is kept whole.
      ++i;
    } else {
      text += static_cast<char>(byte);
    }
  }
  return text;
}
