// Both programs at a real pseudo-terminal: code page 437 decoded for the
// locale, every control byte of a record shown as a glyph (or "?") so that
// none acts on the terminal, CR LF still ending the lines; into a pipe the
// exact bytes as before. The expected text is built from iconv's decoding of
// code page 437 and the PC's glyphs of the control bytes (support/terminal.h).
#include "tests/support/terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recfile/fields.h"
#include "tests/support/userlist_run.h"

namespace {

using namespace terminaltest;

const std::string kPickcol = PICKCOL_PATH;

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
    // The scan tells of the hostile records' values.
    ASSERT_EQ(exact.err,
              args[0] != "--scan"
                  ? ""
                  : "userlist: the scan listed 3 records that hold values no user record can "
                    "hold (a text longer than its field, a date or a time that is none, a code "
                    "outside its table): records 1, 2 and 3; userlist --check tells more\r\n")
        << args[0];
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
  // An encoding that is none is refused before anything is listed.
  RunResult unknown = RunUserlist(bbs, {"--encoding=latin1", "/l"}, utf8);
  EXPECT_EQ(unknown.exitCode, 64);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "userlist: --encoding=latin1: the value must be the name of an encoding: auto, cp437 "
            "or utf-8 (userlist --help lists the options)\r\n");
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
  // The program's own lines are UTF-8 wherever they go: the name decoded
  // from code page 437, its control bytes as they are but at a terminal.
  RunResult piped = RunUserlist(bbs, {}, utf8);
  EXPECT_EQ(piped.err, withName("\x1b[2J\x1b]0;owned\x07\xC3\x84"));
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
  EXPECT_EQ(unknown.exitCode, 64);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "pickcol: --encoding=latin1: the value must be the name of an encoding: auto, cp437 "
            "or utf-8 (pickcol --help lists the options)\r\n");
}

}  // namespace
