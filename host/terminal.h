// How the code page 437 text of the BBS is shown where a person reads it: at
// a terminal it is decoded for the terminal's character set and no stored
// byte reaches the terminal as a control; into a file or a pipe it stays the
// exact bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/cp437.h"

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

// "auto", "cp437" or "utf-8" (also "utf8"), in any case; nothing for any
// other name.
[[nodiscard]] std::optional<Encoding> EncodingNamed(std::string_view name);
// Sets *encoding to the one named; false, leaving it, for a name that is none.
[[nodiscard]] bool TakeEncodingNamed(std::string_view name, Encoding* encoding);
// What an --encoding option's value must be, as its refusal says.
inline constexpr std::string_view kEncodingValueIs =
    "the name of an encoding: auto, cp437 or utf-8";

// What one stored byte becomes: up to four bytes.
struct Shown {
  char bytes[4] = {};
  std::uint8_t length = 0;
};

// The UTF-8 of a code point below 0x10000.
inline Shown Utf8Shown(char16_t code) {
  Shown shown;
  shown.length = static_cast<std::uint8_t>(EncodeUtf8(code, shown.bytes));
  return shown;
}

// What every stored byte becomes in one form.
struct TextMap {
  Shown byByte[256];
};

// The map of a form; the exact form's maps every byte to itself.
[[nodiscard]] TextMap MapOfForm(TextForm form);

// The form of text at a terminal of this host: UTF-8 where the locale's
// character set is UTF-8, else the locale's own.
[[nodiscard]] TextForm TerminalForm();

// The form of standard output's text under the user's choice.
[[nodiscard]] TextForm StandardOutputForm(Encoding choice);

// The form of standard error's text: the terminal's when it is one.
[[nodiscard]] TextForm StandardErrorForm();

// A text of the BBS (a user's name) as a message on standard error shows it:
// decoded from code page 437 to UTF-8, as every line of the program's own
// is; at a terminal ErrorLine shows its control characters harmlessly.
[[nodiscard]] std::string ShownOnError(std::string_view cp437);

// A text of the host (a path, an argument) in a form: its bytes as they
// are, but each control byte shown as the form shows controls, and in UTF-8
// each C1 control (U+0080 to U+009F) as "?".
[[nodiscard]] std::string CleanedFor(std::string_view hostText, TextForm form);
