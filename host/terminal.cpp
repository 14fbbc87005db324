// The forms of text at a terminal, over the host's locale primitives, the
// same on every host.
#include "host/terminal.h"

#include "host/cp437.h"
#include "host/primitives.h"
#include "host/stdstreams.h"
#include "host/unicode.h"

namespace {

Shown Question() {
  Shown shown;
  shown.bytes[0] = '?';
  shown.length = 1;
  return shown;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

}  // namespace

std::optional<Encoding> EncodingNamed(std::string_view name) {
  if (SameLetters(name, "auto")) return Encoding::kAuto;
  if (SameLetters(name, "cp437")) return Encoding::kCp437;
  if (SameLetters(name, "utf-8") || SameLetters(name, "utf8")) return Encoding::kUtf8;
  return std::nullopt;
}

bool TakeEncodingNamed(std::string_view name, Encoding* encoding) {
  std::optional<Encoding> named = EncodingNamed(name);
  if (named) *encoding = *named;
  return named.has_value();
}

TextMap MapOfForm(TextForm form) {
  TextMap map;
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<unsigned char>(b);
    Shown& shown = map.byByte[b];
    if (form == TextForm::kUtf8) {
      shown = Utf8Shown(Cp437Glyph(byte));
    } else if (form == TextForm::kLocale && IsControlByte(byte)) {
      shown = Question();
    } else if (form == TextForm::kExact || b < 0x80) {
      shown.bytes[0] = static_cast<char>(byte);
      shown.length = 1;
    }
  }
  if (form == TextForm::kLocale) {
    primitive::EncodeInLocale(kCp437High, map.byByte + 0x80, 128);
    for (int b = 0x80; b < 256; ++b) {
      if (map.byByte[b].length == 0) map.byByte[b] = Question();
    }
  }
  return map;
}

TextForm TerminalForm() {
  // The host layer's own state: the locale does not change while the
  // program runs.
  static const TextForm form = primitive::LocaleIsUtf8() ? TextForm::kUtf8 : TextForm::kLocale;
  return form;
}

TextForm StandardOutputForm(Encoding choice) {
  switch (choice) {
    case Encoding::kCp437:
      // The DOS bytes, at a console too: shown in its code page.
      primitive::KeepConsoleBytes(1);
      return TextForm::kExact;
    case Encoding::kUtf8:
      return TextForm::kUtf8;
    case Encoding::kAuto:
      break;
  }
  return StandardStreamIsTerminal(1) ? TerminalForm() : TextForm::kExact;
}

TextForm StandardErrorForm() {
  return StandardStreamIsTerminal(2) ? TerminalForm() : TextForm::kExact;
}

std::string ShownOnError(std::string_view cp437) {
  return Utf8OfCp437(cp437);
}

std::string CleanedFor(std::string_view hostText, TextForm form) {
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
      ++i;
    } else {
      text += static_cast<char>(byte);
    }
  }
  return text;
}
