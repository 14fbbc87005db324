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

// No byte but ASCII's printable ones and CR LF, as a terminal whose locale
// is C must get: a byte from 0x80 on may be a C1 control there.
bool PlainAscii(const std::string& text, bool lineFeeds) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return HoldsNoControl(text, lineFeeds);
}

// Each character of UTF-8 text as "?" but ASCII's printable ones and CR LF:
// the program's own text at a terminal of the C locale.
std::string QuestionMarksOfUtf8(const std::string& text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation of the character before
    shown += b >= 0x80 || (IsControl(b) && b != '\r' && b != '\n') ? '?' : static_cast<char>(b);
  }
  return shown;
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
    // The scan tells of the hostile records' values.
    ASSERT_EQ(exact.err,
              args[0] != "--scan"
                  ? ""
                  : "userlist: the scan listed 3 records that hold values no user record can "
                    "hold (a text longer than its field, a date or a time that is none, a code "
                    "outside its table): records 1, 2 and 3; userlist --check tells more\r\n")
        << args[0];
    // A check's report is the program's own UTF-8, its names' controls
    // shown as glyphs already: the same at a UTF-8 terminal as into a pipe,
    // and in the locale's characters at another.
    const bool report = args[0] == "--check";
    ASSERT_EQ(exact.out.find('\x1b') == std::string::npos, report) << "the fixture holds escapes";
    EXPECT_TRUE(!report || HoldsNoControl(exact.out, true)) << exact.out;
    for (const Locale& locale : locales) {
      RunResult shown = RunUserlist(bbs, args, AtTerminal(InLocale(locale.variable, locale.value)));
      EXPECT_EQ(shown.exitCode, 0) << args[0] << " " << locale.what;
      std::string expected = !report                        ? AsShown(exact.out, locale.shown)
                             : locale.shown == Shown::kUtf8 ? exact.out
                                                            : QuestionMarksOfUtf8(exact.out);
      EXPECT_TRUE(shown.out == expected) << args[0] << " " << locale.what << "\n"
                                         << shown.out.substr(0, 400);
      EXPECT_TRUE(HoldsNoControl(shown.out, report)) << args[0] << " " << locale.what;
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
// them harmlessly, as their glyphs, at a terminal and into a pipe alike.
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
  // from code page 437, its control bytes as their glyphs.
  RunResult piped = RunUserlist(bbs, {}, utf8);
  EXPECT_EQ(piped.err, withName("←[2J←]0;owned•Ä"));
  RunResult shown = RunUserlist(bbs, {}, AtTerminal(utf8));
  EXPECT_EQ(shown.err, piped.err);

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

namespace {

// The stored texts a sysop's file may hold that would act on a terminal:
// sequences that clear it, set its title or reset it, a bell, line ends, a
// NUL, DEL.
const std::string kActingTexts[] = {
    "\x1b[2J",           // CSI: clears the screen
    "\x1b]0;owned\x07",  // OSC: sets the window's title, ended by a bell
    "\x1b"
    "c",  // resets the terminal
    "BELL\x07",
    "CR\rHERE",
    "LF\nHERE",
    std::string("NUL\0HERE", 8),
    "DEL\x7f",
};

// Of a program's run, into a pipe and at a terminal alike: what is its own
// (a report, a message) must hold no control byte but its line ends, and at
// a terminal of the C locale nothing but ASCII.
void ExpectOwnWordsInert(const std::string& what, const RunResult& run, bool ownOutput,
                         bool ascii) {
  // The check's report ends its lines as the host's text files do.
  auto inert = [&](const std::string& text, bool lineFeeds) {
    return ascii ? PlainAscii(text, lineFeeds) : HoldsNoControl(text, lineFeeds);
  };
  EXPECT_TRUE(inert(run.err, false)) << what << "\n" << run.err;
  EXPECT_TRUE(!ownOutput || inert(run.out, true)) << what << "\n" << run.out;
}

}  // namespace

// Every report and message that quotes a stored text (a user's name, the
// configured data folder) shows its control bytes as glyphs, into a file or
// a pipe as at a terminal: the check's report of a damaged tree and its
// field findings, the listing's TREE Error and bad-link explanations and
// its notice of wide lines, the explanation of a data folder that is not
// there; and pickcol's refusal of an argument.
TEST(OwnWords, NoStoredByteActsInAnyReportOrMessage) {
  const RunOptions piped = InLocale("LC_ALL", "C.UTF-8");
  const RunOptions shown = AtTerminal(piped);
  const RunOptions ascii = AtTerminal(InLocale("LC_ALL", "C"));
  for (const std::string& text : kActingTexts) {
    // A loop: the root (record 1) links left to record 2, whose line is
    // wide, and which links right back to it. The second looks of the check
    // and the listing do not wait (timer method 3).
    TestBbs loop;
    loop.config.timermethod = 3;
    UserRecord root{}, second{};
    SetText(root, user::name, "ROOT " + text);
    SetText(second, user::name, "SECOND " + text);
    SetInt32(second, user::downloads, 100000);
    SetInt32(root, user::left, 2);
    SetInt32(second, user::right, 1);
    loop.users.records = {root, second};
    loop.users.root = 1;
    loop.Write();
    // A link past the end, from a record named so.
    TestBbs broken;
    broken.config.timermethod = 3;
    SetInt32(root, user::left, 0);
    SetInt32(root, user::right, 99);
    broken.users.records = {root};
    broken.users.root = 1;
    broken.Write();
    // A data folder whose configured name holds it, and is not there.
    TestBbs missing;
    missing.config.datadir = "DA" + text + "TA\\";
    missing.Write();
    for (const RunOptions* each : {&piped, &shown, &ascii}) {
      const RunOptions& options = *each;
      const bool c = each == &ascii;
      const std::string where = (c                        ? "at a terminal of the C locale: "
                                 : options.stderrTerminal ? "at a terminal: "
                                                          : "into a pipe: ") +
                                AsShown(text, Shown::kUtf8);
      const std::string quoted =
          c ? AsShown(text, Shown::kQuestionMarks) : AsShown(text, Shown::kUtf8);
      RunResult listing = RunUserlist(loop, {}, options);
      EXPECT_EQ(listing.exitCode, 4) << where;
      EXPECT_NE(listing.err.find("TREE Error"), std::string::npos) << where;
      EXPECT_NE(listing.err.find("SECOND " + quoted), std::string::npos) << where << listing.err;
      ExpectOwnWordsInert("listing of a loop, " + where, listing, false, c);
      RunResult check = RunUserlist(loop, {"--check"}, options);
      EXPECT_EQ(check.exitCode, 11) << where;
      EXPECT_NE(check.out.find("(SECOND " + quoted + ") links right"), std::string::npos)
          << where << check.out;
      ExpectOwnWordsInert("check of a loop, " + where, check, true, c);
      RunResult past = RunUserlist(broken, {"/d"}, options);
      EXPECT_EQ(past.exitCode, 2) << where;
      ExpectOwnWordsInert("listing of a link past the end, " + where, past, false, c);
      ExpectOwnWordsInert("check of a link past the end, " + where,
                          RunUserlist(broken, {"--check"}, options), true, c);
      RunResult lost = RunUserlist(missing, {}, options);
      EXPECT_EQ(lost.exitCode, 3) << where;
      ExpectOwnWordsInert("a data folder not there, " + where, lost, false, c);
      RunOptions cut = options;
      cut.args = {"name", "NA" + text + "ME"};
      RunResult refused = RunProgram(kPickcol, cut);
      EXPECT_EQ(refused.exitCode, 1) << where;
      ExpectOwnWordsInert("pickcol's refusal, " + where, refused, false, c);
    }
  }
}
