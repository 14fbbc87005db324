// Both programs at a real pseudo-terminal: code page 437 decoded for the
// locale, every control byte of a record shown as a glyph (or "?") so that
// none acts on the terminal, CR LF still ending the lines; into a pipe the
// exact bytes as before. The expected text is built here from iconv's
// decoding of code page 437 and the PC's glyphs of the control bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture/userfields.h"
#include "tests/support/userlist_run.h"

namespace {

const std::string kPickcol = PICKCOL_PATH;

// The glyphs of bytes 0x00 to 0x1F on a PC's screen, NUL as the symbol for
// NUL, and DEL's.
const char* const kControlGlyphs[32] = {"␀", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                        "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                        "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
const char* const kDeleteGlyph = "⌂";

// Code page 437's upper half as iconv decodes it, one UTF-8 character a byte.
std::vector<std::string> UpperHalf() {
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

bool IsControl(unsigned char b) {
  return b < 0x20 || b == 0x7F;
}

// What a terminal must get for the exact bytes: in UTF-8 each control as its
// glyph and the upper half decoded (or left alone, for text that is UTF-8
// already); elsewhere "?" for both. CR LF stay.
enum class Shown { kUtf8, kUtf8Text, kQuestionMarks };
std::string AsShown(const std::string& exact, Shown shown) {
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

// No byte that a terminal takes as a control, but the CR LF of line ends.
bool HoldsNoControl(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      ++i;
    } else if (IsControl(static_cast<unsigned char>(text[i]))) {
      return false;
    }
  }
  return true;
}

// A BBS of users whose texts hold terminal escapes (clear the screen, set
// the window's title) and, between them, every byte from 0x00 to 0xFF; a
// check of it reports each user by name.
void MakeHostile(TestBbs& bbs) {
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

RunOptions InLocale(const std::string& variable, const std::string& value) {
  RunOptions options;
  for (const char* other : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (variable != other) options.unsetEnv.emplace_back(other);
  }
  if (!variable.empty()) options.setEnv = {{variable, value}};
  return options;
}

RunOptions AtTerminal(RunOptions options) {
  options.stdoutTerminal = true;
  options.stderrTerminal = true;
  return options;
}

// Every format of code page 437 text, in every kind of locale: what reaches
// the terminal is exactly the exact output as that locale shows it.
TEST(AtATerminal, TextIsDecodedAndNoStoredByteActs) {
  TestBbs bbs;
  MakeHostile(bbs);
  struct Locale {
    const char* what;
    std::string variable, value;
    Shown shown;
  };
  const Locale locales[] = {
      {"UTF-8", "LC_ALL", "C.UTF-8", Shown::kUtf8},
      {"UTF-8 by a locale's name that is not installed", "LANG", "xx_XX.UTF-8", Shown::kUtf8},
      {"LC_CTYPE before LANG", "LC_CTYPE", "C.UTF-8", Shown::kUtf8},
      {"the C locale", "LC_ALL", "C", Shown::kQuestionMarks},
      {"no locale set", "", "", Shown::kQuestionMarks},
  };
  const std::vector<std::string> formats[] = {{"/l"}, {"/d"}, {"--scan"}, {"--check"}};
  for (const std::vector<std::string>& args : formats) {
    RunResult exact = RunUserlist(bbs, args, InLocale("LC_ALL", "C.UTF-8"));
    ASSERT_EQ(exact.exitCode, 0) << args[0] << exact.err;
    ASSERT_EQ(exact.err, "") << args[0];
    ASSERT_NE(exact.out.find('\x1b'), std::string::npos) << "the fixture holds escapes";
    for (const Locale& locale : locales) {
      RunResult shown = RunUserlist(bbs, args, AtTerminal(InLocale(locale.variable, locale.value)));
      EXPECT_EQ(shown.exitCode, 0) << args[0] << " " << locale.what;
      EXPECT_TRUE(shown.out == AsShown(exact.out, locale.shown))
          << args[0] << " " << locale.what << "\n"
          << shown.out.substr(0, 400);
      EXPECT_TRUE(HoldsNoControl(shown.out)) << args[0] << " " << locale.what;
    }
  }
}

// --encoding forces either form wherever the output goes.
TEST(AtATerminal, EncodingOptionForcesEitherForm) {
  TestBbs bbs;
  MakeHostile(bbs);
  RunOptions utf8 = InLocale("LC_ALL", "C.UTF-8");
  RunResult exact = RunUserlist(bbs, {"/l"}, utf8);
  ASSERT_EQ(exact.exitCode, 0);
  struct Case {
    std::vector<std::string> args;
    bool terminal;
    std::string expected;
  };
  const Case cases[] = {
      {{"--encoding=cp437", "/l"}, true, exact.out},
      {{"--encoding", "CP437", "/l"}, true, exact.out},
      {{"--encoding=utf-8", "/l"}, false, AsShown(exact.out, Shown::kUtf8)},
      {{"--encoding=utf8", "/l"}, false, AsShown(exact.out, Shown::kUtf8)},
      {{"--encoding=auto", "/l"}, false, exact.out},
  };
  for (const Case& c : cases) {
    RunResult run = RunUserlist(bbs, c.args, c.terminal ? AtTerminal(utf8) : utf8);
    EXPECT_EQ(run.exitCode, 0) << c.args[0];
    EXPECT_EQ(run.err, "") << c.args[0];
    EXPECT_TRUE(run.out == c.expected) << c.args[0] << "\n" << run.out.substr(0, 400);
  }
  RunResult unknown = RunUserlist(bbs, {"--encoding=latin1", "/l"}, utf8);
  EXPECT_EQ(unknown.exitCode, 0);
  EXPECT_TRUE(unknown.out == exact.out);
  EXPECT_EQ(unknown.err,
            "userlist: ignoring --encoding=latin1: the encodings are auto, cp437 and utf-8; the "
            "text is shown by the rule (see userlist --help)\r\n");
}

// JSON Lines are UTF-8 with their controls escaped already: the same at a
// terminal. CSV shows its control code points as glyphs there.
TEST(AtATerminal, JsonStaysAndCsvShowsGlyphs) {
  TestBbs bbs;
  MakeHostile(bbs);
  RunOptions utf8 = InLocale("LC_ALL", "C.UTF-8");
  RunResult json = RunUserlist(bbs, {"/j"}, utf8);
  RunResult jsonShown = RunUserlist(bbs, {"/j"}, AtTerminal(utf8));
  EXPECT_TRUE(jsonShown.out == json.out);
  RunResult csv = RunUserlist(bbs, {"--csv", "--no-formula-guard"}, utf8);
  ASSERT_EQ(csv.exitCode, 0);
  RunResult csvShown = RunUserlist(bbs, {"--csv", "--no-formula-guard"}, AtTerminal(utf8));
  EXPECT_TRUE(csvShown.out == AsShown(csv.out, Shown::kUtf8Text)) << csvShown.out.substr(0, 400);
  EXPECT_TRUE(HoldsNoControl(csvShown.out));
}

// A message that names a user, or a path with control bytes in it, shows
// them harmlessly at a terminal, and as they are into a pipe.
TEST(AtATerminal, MessagesShowNamesAndPathsHarmlessly) {
  TestBbs bbs;
  UserRecord record{};
  const std::string name = "\x1b[2J\x1b]0;owned\x07\x8E";
  SetText(record, user::name, name);
  SetInt32(record, user::downloads, 100000);
  bbs.users.records = {record};
  bbs.users.root = 1;
  bbs.Write();
  RunOptions utf8 = InLocale("LC_ALL", "C.UTF-8");
  const std::string notice = WidthNotice(1, 1, "%", "downloads does not fit its column");
  auto withName = [&](const std::string& shownName) {
    std::string text = notice;
    return text.replace(text.find('%'), 1, shownName);
  };
  RunResult piped = RunUserlist(bbs, {}, utf8);
  EXPECT_EQ(piped.err, withName(name));
  RunResult shown = RunUserlist(bbs, {}, AtTerminal(utf8));
  EXPECT_EQ(shown.err, withName("←[2J←]0;owned•Ä"));

  // A KORVA with an escape in it, where no configuration is.
  TempDir elsewhere;
  RunOptions lost = AtTerminal(utf8);
  lost.cwd = elsewhere.path;
  lost.setEnv.emplace_back("KORVA", elsewhere.path + "/\x1b[2J\xc2\x9b" + "1m");
  RunResult config = RunUserlist(bbs, {}, lost);
  EXPECT_EQ(config.exitCode, 3);
  EXPECT_TRUE(HoldsNoControl(config.err)) << config.err;
  EXPECT_NE(config.err.find("/←[2J?1m"), std::string::npos) << config.err;
}

// pickcol's cuts are code page 437 text like userlist's lines.
TEST(AtATerminal, PickcolShowsItsCutsSo) {
  std::string line(342, ' ');
  std::string name = "\x1b[2J\x1b]0;owned\x07\x01\x7F\x8E\xE1";
  line.replace(0, name.size(), name);
  RunOptions options = InLocale("LC_ALL", "C.UTF-8");
  options.args = {"name"};
  options.input = line + "\r\n";
  RunResult exact = RunProgram(kPickcol, options);
  ASSERT_EQ(exact.exitCode, 0);
  RunResult shown = RunProgram(kPickcol, AtTerminal(options));
  EXPECT_EQ(shown.exitCode, 0);
  EXPECT_TRUE(shown.out == AsShown(exact.out, Shown::kUtf8)) << shown.out;
  options.args = {"--encoding=cp437", "name"};
  EXPECT_TRUE(RunProgram(kPickcol, AtTerminal(options)).out == exact.out);
  options.args = {"name", "--encoding", "utf-8"};
  EXPECT_TRUE(RunProgram(kPickcol, options).out == shown.out);
  options.args = {"--encoding=latin1", "name"};
  RunResult unknown = RunProgram(kPickcol, options);
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "PICKCOL Error - Bad Argument: `--encoding=latin1'\r\n"
            "pickcol: the encodings are auto, cp437 and utf-8\r\n");
}

}  // namespace
