// How the code page 437 text of the BBS is shown where a person reads it:
// the forms text can take (the exact bytes; UTF-8 with each control byte as
// its PC glyph; a locale's character set), what each stored byte becomes in
// each, and host text cleaned of controls. Nothing here asks the host; which
// form a stream takes is the host's to tell (host/stdstreams.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/codepages.h"

// The form text takes on a stream.
enum class TextForm : std::uint8_t {
  kExact,   // the stored bytes as they are
  kUtf8,    // UTF-8, each control byte as its glyph on a PC's screen
  kLocale,  // the locale's character set, control bytes and what it lacks as "?"
};

// What the user asked for with --encoding.
enum class Encoding : std::uint8_t {
  kAuto,   // by the rule: the terminal's form at a terminal, else exact
  kCp437,  // the exact bytes everywhere
  kUtf8,   // UTF-8 with glyphs everywhere
};

// The names --encoding takes, in any case.
struct EncodingName {
  std::string_view name;
  Encoding encoding;
  bool alias = false;  // taken, but named nowhere
};
inline constexpr EncodingName kEncodingNames[] = {{"auto", Encoding::kAuto},
                                                  {"cp437", Encoding::kCp437},
                                                  {"utf-8", Encoding::kUtf8},
                                                  {"utf8", Encoding::kUtf8, true}};

// One of those names; nothing for any other.
[[nodiscard]] std::optional<Encoding> EncodingNamed(std::string_view name);
// Sets *encoding to the one named; false, leaving it, for a name that is none.
[[nodiscard]] bool TakeEncodingNamed(std::string_view name, Encoding* encoding);
// What an --encoding option's value must be, as its refusal says.
inline constexpr std::string_view kEncodingValueIs = "the name of an encoding: {values}";

// What one stored byte becomes: up to four bytes.
struct Shown {
  char bytes[4] = {};
  std::uint8_t length = 0;
};

// The UTF-8 of a code point below 0x10000.
constexpr Shown Utf8Shown(char16_t code) {
  Shown shown;
  shown.length = static_cast<std::uint8_t>(EncodeUtf8(code, shown.bytes));
  return shown;
}

// What the typed exports (JSON, CSV, SQL) write of a stored byte into a
// file, before each format's own escapes: its character in the code page as
// UTF-8, a control byte as its code point.
constexpr Shown ExportShown(unsigned char byte, CodePage page) {
  return Utf8Shown(CharacterOf(byte, page));
}

// What every stored byte becomes in one form.
struct TextMap {
  Shown byByte[256];
};

// The typed exports' text in a file (CSV, SQL): each stored byte as the
// UTF-8 of its character in the code page, control bytes as their code
// points, but NUL, at which readers cut a field short, as its symbol.
[[nodiscard]] TextMap ExportFileMap(CodePage page = CodePage::k437);

// The map of a form for texts in a code page. The locale's form needs what
// the locale makes of the code page's upper half, byte 0x80 on (a character
// it lacks with length 0); the other forms need nothing.
[[nodiscard]] TextMap TextMapOf(TextForm form, CodePage page = CodePage::k437,
                                const Shown* localeHigh = nullptr);

// A text of the BBS (a user's name) as a message on standard error shows it:
// decoded from its code page to UTF-8, as every line of the program's own
// is, each control byte as its glyph (Utf8GlyphsOfDosText).
[[nodiscard]] std::string ShownOnError(std::string_view text, CodePage page);

// A text of the host (a path, an argument) in a form: its bytes as they
// are, but each control byte shown as the form shows controls, and in UTF-8
// each C1 control (U+0080 to U+009F) as "?".
[[nodiscard]] std::string CleanedFor(std::string_view hostText, TextForm form);
