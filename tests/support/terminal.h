// What a terminal must be shown of the programs' exact output, built from
// iconv's decoding of code page 437 and the PC's glyphs of the control
// bytes; a BBS whose users' texts hold terminal escapes and every byte; the
// runs at a terminal in a chosen locale.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recfile/fields.h"
#include "tests/support/bbsdir.h"
#include "tests/support/run.h"

namespace terminaltest {

// The glyphs of bytes 0x00 to 0x1F on a PC's screen, NUL as the symbol for
// NUL, and DEL's.
inline const char* const kControlGlyphs[32] = {
    "␀", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
inline const char* const kDeleteGlyph = "⌂";

// Code page 437's upper half as iconv decodes it, one UTF-8 character a byte.
inline std::vector<std::string> UpperHalf() {
  std::string high;
  for (int b = 0x80; b < 0x100; ++b) high += static_cast<char>(b);
  RunOptions iconv;
  iconv.args = {"iconv", "-f", "CP437", "-t", "UTF-8"};
  iconv.input = high;
  RunResult decoded = RunProgram("/usr/bin/env", iconv);
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
  std::vector<std::string> characters;
  for (std::size_t at = 0; at < decoded.out.size();) {
    std::size_t next = at + 1;
    while (next < decoded.out.size() && (decoded.out[next] & 0xC0) == 0x80) ++next;
    characters.push_back(decoded.out.substr(at, next - at));
    at = next;
  }
  EXPECT_EQ(characters.size(), 128u);
  return characters;
}

inline bool IsControl(unsigned char b) {
  return b < 0x20 || b == 0x7F;
}

// What a terminal must get for the exact bytes: in UTF-8 each control as its
// glyph and the upper half decoded (or left alone, for text that is UTF-8
// already); elsewhere "?" for both. CR LF stay.
enum class Shown { kUtf8, kUtf8Text, kQuestionMarks };
inline std::string AsShown(const std::string& exact, Shown shown) {
  static const std::vector<std::string> upper = UpperHalf();
  std::string text;
  for (std::size_t i = 0; i < exact.size(); ++i) {
    auto b = static_cast<unsigned char>(exact[i]);
    if (exact.compare(i, 2, "\r\n") == 0) {
      text += "\r\n";
      ++i;
    } else if (IsControl(b)) {
      text += shown == Shown::kQuestionMarks ? "?" : b == 0x7F ? kDeleteGlyph : kControlGlyphs[b];
    } else if (b >= 0x80 && shown != Shown::kUtf8Text) {
      text += shown == Shown::kUtf8 ? upper[b - 0x80] : "?";
    } else {
      text += static_cast<char>(b);
    }
  }
  return text;
}

// No byte that a terminal takes as a control, but the CR LF of line ends
// (with lineFeeds, a line feed alone too, as the host's text files end
// their lines).
inline bool HoldsNoControl(const std::string& text, bool lineFeeds = false) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      ++i;
    } else if (lineFeeds && text[i] == '\n') {
      continue;
    } else if (IsControl(static_cast<unsigned char>(text[i]))) {
      return false;
    }
  }
  return true;
}

// A BBS of users whose texts hold terminal escapes (clear the screen, set
// the window's title) and, between them, every byte from 0x00 to 0xFF; a
// check of it reports each user by name.
inline void MakeHostile(TestBbs& bbs) {
  std::string every;
  for (int b = 0; b < 0x100; ++b) every += static_cast<char>(b);
  const TextField fields[] = {user::alias,   user::location,    user::systype,
                              user::phoneno, user::netaddrdata, user::subboard};
  std::vector<UserRecord> records;
  for (std::size_t at = 0, n = 0; at < every.size(); ++n) {
    UserRecord record{};
    SetText(record, user::name, "USER " + std::to_string(n) + "\x1b[2J");
    for (TextField field : fields) {
      std::string part = every.substr(std::min(at, every.size()), field.max);
      SetText(record, field, part);
      at += part.size();
    }
    SetText(record, user::language, "\x1b]0;owned\x07");
    // A date no calendar has, so that a check's report names the user too.
    SetDate(record, user::firston, 95, 13, 1);
    records.push_back(record);
  }
  bbs.users.root = LinkByName(records);
  bbs.users.records = records;
  bbs.Write();
}

inline RunOptions InLocale(const std::string& variable, const std::string& value) {
  RunOptions options;
  for (const char* other : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (variable != other) options.unsetEnv.emplace_back(other);
  }
  if (!variable.empty()) options.setEnv = {{variable, value}};
  return options;
}

inline RunOptions AtTerminal(RunOptions options) {
  options.stdoutTerminal = true;
  options.stderrTerminal = true;
  return options;
}

}  // namespace terminaltest
