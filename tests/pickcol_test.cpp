// pickcol as a process: its usage, list and argument check, the cut of every
// kind of line, DOS text-stream input, and failing output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/run.h"

namespace {

const std::string kPickcol = PICKCOL_PATH;

struct TempFile {
  TempFile() {
    char name[] = "/tmp/pickcol-test-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    path = name;
  }
  ~TempFile() { unlink(path.c_str()); }
  std::string path;
};

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A committed output of userlist on the sample BBS.
std::string ReadReference(const std::string& name) {
  std::ifstream file(std::string(REFERENCE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

RunResult Pick(std::vector<std::string> args, std::string input = "") {
  RunOptions options;
  options.args = std::move(args);
  options.input = std::move(input);
  options.timeoutMs = 20000;
  return RunProgram(kPickcol, options);
}

// Nothing may be read when the arguments end the run: standard input stays
// open and empty, so a picker that reads would hang until the timeout.
RunResult PickWithoutInput(std::vector<std::string> args) {
  RunOptions options;
  options.args = std::move(args);
  options.keepInputOpen = true;
  options.timeoutMs = 5000;
  return RunProgram(kPickcol, options);
}

// A report line whose every position holds a character that tells where it
// came from, so that a cut at the wrong place shows.
std::string PatternLine(std::size_t length) {
  std::string line;
  for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('!' + (i * 7) % 90);
  return line;
}

// Characters start..start+width-1 (1-based) of line, as far as it reaches.
std::string Columns(const std::string& line, std::size_t start, std::size_t width) {
  if (start - 1 >= line.size()) return "";
  return line.substr(start - 1, width);
}

TEST(PickcolCommandLine, NoArgumentsWritesTheUsage) {
  RunResult run = PickWithoutInput({});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "Syntax:\r\n\r\n  type filename.ext | pickcol name alias phoneno\r\n\r\n"
            "Use `pickcol /list' for a list of possible arguments.\r\n");
  // The DOS syntax's type is cmd's; here, the host's own way.
  EXPECT_EQ(run.err,
            "pickcol: type is cmd's; on this system cut a listing with userlist | pickcol name "
            "alias phoneno, or pickcol name alias phoneno < users.txt (pickcol --help tells "
            "more)\r\n");
}

TEST(PickcolCommandLine, ListInAnyCaseWritesTheNames) {
  const char* rows[10][4] = {
      {"name", "alias", "firston", "laston"},
      {"lasttime", "calls", "location", "systype"},
      {"phoneno", "pref", "nosubprompt", "nomsgprompt"},
      {"lastmaildate", "netaddrdata", "netaddrtype", "inproto"},
      {"subboard", "fproto", "logmail", "scrnsize"},
      {"help", "ansimode", "attrib", "msglevel"},
      {"filelevel", "ratio", "timelimit", "sesslimit"},
      {"expiredate", "timeleft", "uploads", "ulcount"},
      {"downloads", "dlcount", "listformat", "msgpause"},
      {"msgfont", "language", nullptr, nullptr},
  };
  std::string expected;
  for (const auto& row : rows) {
    std::string line(71, ' ');
    for (int i = 0; i < 4 && row[i] != nullptr; ++i)
      line.replace(static_cast<std::size_t>(i) * 20, std::string(row[i]).size(), row[i]);
    expected += line + "\r\n";
  }
  for (const char* spelling : {"/list", "/LIST", "/List"}) {
    RunResult run = PickWithoutInput({spelling});
    EXPECT_FALSE(run.timedOut) << spelling;
    EXPECT_EQ(run.exitCode, 0) << spelling;
    EXPECT_EQ(run.out, expected) << spelling;
  }
}

TEST(PickcolCommandLine, FirstUnknownArgumentIsReportedAsTyped) {
  // The error line as scripts know it, then the nearest column names.
  const std::string none = "pickcol: no column has a name near it; pickcol /list names them all";
  struct Case {
    std::vector<std::string> args;
    std::string named;
    std::string hint;
  };
  const Case cases[] = {
      {{"name", "phone"},
       "phone",
       "pickcol: the nearest column name is phoneno; pickcol /list names them all"},
      {{"/list", "name"},
       "/list",
       "pickcol: /list lists the column names when given alone (pickcol /list); beside column "
       "names it is no column"},
      {{"name", "/LIST"},
       "/LIST",
       "pickcol: /LIST lists the column names when given alone (pickcol /list); beside column "
       "names it is no column"},
      {{"Name", "PhoneNumber", "bogus"},
       "PhoneNumber",
       "pickcol: the nearest column name is phoneno; pickcol /list names them all"},
      {{"nameX"},
       "nameX",
       "pickcol: the nearest column name is name; pickcol /list names them all"},
      {{"-d"}, "-d", none},
      {{""}, "", none},
      {{"name", "languages"},
       "languages",
       "pickcol: the nearest column name is language; pickcol /list names them all"},
      {{"down"},
       "down",
       "pickcol: the nearest column name is downloads; pickcol /list names them all"},
      {{"la"},
       "la",
       "pickcol: the nearest column names are laston, lasttime or lastmaildate; pickcol /list "
       "names them all"},
      // Two letters swapped are one edit.
      {{"nmae"}, "nmae", "pickcol: the nearest column name is name; pickcol /list names them all"},
      // A mistyped option is no column either.
      {{"name", "--cvs"}, "--cvs", none},
  };
  for (const Case& c : cases) {
    RunResult run = PickWithoutInput(c.args);
    EXPECT_FALSE(run.timedOut) << c.named;
    EXPECT_EQ(run.exitCode, 1) << c.named;
    EXPECT_EQ(run.out, "") << c.named;
    EXPECT_EQ(run.err, "PICKCOL Error - Bad Argument: `" + c.named + "'\r\n" + c.hint + "\r\n");
  }
}

// Help in every spelling; options refused with 64 before any input is read.
TEST(PickcolCommandLine, HelpSpellingsAndRefusedOptions) {
  RunResult help = PickWithoutInput({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: pickcol ", 0), 0u);
  for (const char* spelling : {"-h", "/h", "/H", "/help", "/?", "-?"}) {
    RunResult run = PickWithoutInput({spelling});
    EXPECT_EQ(run.exitCode, 0) << spelling;
    EXPECT_EQ(run.out, help.out) << spelling;
  }
  const std::string tail = " (pickcol --help lists the options)\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--encoding=utf-8", "name", "/ENCODING", "cp437"},
       "pickcol: /ENCODING is given twice, as utf-8 and as cp437; give it once" + tail},
      {{"name", "--encoding"},
       "pickcol: --encoding needs the name of an encoding: auto, cp437 or utf-8" + tail},
      {{"--help=me"}, "pickcol: --help=me: --help takes no value" + tail},
      // A long option's value after a colon is no column name.
      {{"--codepage:866", "name"},
       "pickcol: --codepage:866: --codepage takes its value after = or as the next argument "
       "(--codepage=866); /codepage:866 is the Windows way" +
           tail},
  };
  for (const Case& c : cases) {
    RunResult run = PickWithoutInput(c.args);
    EXPECT_EQ(run.exitCode, 64) << c.args[0];
    EXPECT_EQ(run.out, "") << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
  }
  // The slash form of a long option does what the long one does.
  RunOptions options;
  options.args = {"/Encoding=UTF-8", "name"};
  options.input = "\x8E" + std::string(341, ' ') + "\r\n";
  EXPECT_EQ(RunProgram(kPickcol, options).out, "\xC3\x84" + std::string(25, ' ') + "\r\n");
}

TEST(PickcolCut, NamedColumnsInTheOrderNamed) {
  const std::string line = PatternLine(342);
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{"name", "alias"}, Columns(line, 1, 25) + " " + Columns(line, 27, 25) + " "},
      {{"Name", "PHONENO"}, Columns(line, 1, 25) + " " + Columns(line, 120, 12) + " "},
      {{"phoneno", "phoneno"}, Columns(line, 120, 12) + " " + Columns(line, 120, 12) + " "},
      {{"language", "nosubprompt", "help", "msgpause"},
       Columns(line, 334, 8) + " " + Columns(line, 158, 1) + " " + Columns(line, 239, 1) + " " +
           Columns(line, 328, 1) + " "},
  };
  for (const Case& c : cases) {
    RunResult run = Pick(c.args, line + "\r\n" + line + "\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, c.expected + "\r\n" + c.expected + "\r\n") << c.args[0];
  }
}

// A line of UTF-8 characters of one to four bytes (as --encoding=utf-8
// writes names, glyphs and the rest), split into its characters, each
// character in the pattern's place given a wider form at every every-th.
std::vector<std::string> Utf8Characters(std::size_t length, std::size_t every) {
  const char* const wide[] = {"\xC3\xA9", "\xE2\x94\x80", "\xF0\x9F\x98\x80"};
  std::vector<std::string> characters;
  std::string pattern = PatternLine(length);
  for (std::size_t i = 0; i < length; ++i) {
    characters.push_back(i % every == 0 ? wide[i % 3] : std::string(1, pattern[i]));
  }
  return characters;
}

std::string Joined(const std::vector<std::string>& characters, std::size_t from = 0,
                   std::size_t count = std::string::npos) {
  std::string text;
  for (std::size_t i = from; i < characters.size() && i - from < count; ++i) text += characters[i];
  return text;
}

// The UTF-8 form of a fixed-column line is cut by its characters, not its
// bytes, the cuts in UTF-8; its width is counted in characters, so a line of
// 342 wide characters is told of no more than one of 342 bytes; and a line
// of 342 bytes stays one of code page 437, whatever its bytes could be.
TEST(PickcolCut, TheUtf8FormByItsCharacters) {
  struct Case {
    const char* what;
    std::vector<std::string> characters;
    std::string err;
  };
  const std::string tail =
      "; pickcol cuts every line at the columns' places, so its cuts of such lines may hold "
      "wrong values\r\n";
  const Case cases[] = {
      {"a wider character now and then", Utf8Characters(342, 5), ""},
      {"every character a glyph", Utf8Characters(342, 1), ""},
      {"343 characters", Utf8Characters(343, 4),
       "pickcol: 1 input line is not 342 characters wide, the first line 1 with 343" + tail},
      {"600 characters, 1,800 bytes and more", Utf8Characters(600, 1),
       "pickcol: 1 input line is not 342 characters wide, the first line 1 with 600" + tail},
  };
  for (const Case& c : cases) {
    std::string line = Joined(c.characters);
    auto column = [&](std::size_t start, std::size_t width) {
      return Joined(c.characters, start - 1, width) + " ";
    };
    RunResult run = Pick({"name", "phoneno", "language"}, line + "\r\n");
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_EQ(run.out, column(1, 25) + column(120, 12) + column(334, 8) + "\r\n") << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
  }
  // 342 bytes that happen to be valid UTF-8 ("\xC3\xA9" is also code page
  // 437's ├ and ⌐) are still cut by bytes.
  std::string bytes = PatternLine(342);
  bytes.replace(10, 2, "\xC3\xA9");
  RunResult run = Pick({"name"}, bytes + "\r\n");
  EXPECT_EQ(run.out, bytes.substr(0, 25) + " \r\n");
  EXPECT_EQ(run.err, "");
  // Nor is a line that is no UTF-8.
  std::string broken = Joined(Utf8Characters(342, 5));
  broken[0] = '\xFF';
  run = Pick({"name"}, broken + "\r\n");
  EXPECT_EQ(run.out, broken.substr(0, 25) + " \r\n");
}

TEST(PickcolCut, AllThirtyEightColumnsOfACompleteLine) {
  const std::vector<std::pair<std::string, std::pair<int, int>>> table = {
      {"name", {1, 25}},          {"alias", {27, 25}},        {"firston", {53, 8}},
      {"laston", {62, 8}},        {"lasttime", {71, 5}},      {"calls", {77, 5}},
      {"location", {83, 20}},     {"systype", {104, 15}},     {"phoneno", {120, 12}},
      {"pref", {133, 24}},        {"nosubprompt", {158, 1}},  {"nomsgprompt", {159, 1}},
      {"lastmaildate", {161, 8}}, {"netaddrdata", {170, 40}}, {"netaddrtype", {211, 1}},
      {"inproto", {213, 6}},      {"subboard", {220, 8}},     {"fproto", {229, 3}},
      {"logmail", {233, 1}},      {"scrnsize", {235, 3}},     {"help", {239, 1}},
      {"ansimode", {240, 1}},     {"attrib", {242, 24}},      {"msglevel", {267, 3}},
      {"filelevel", {271, 3}},    {"ratio", {275, 3}},        {"timelimit", {279, 4}},
      {"sesslimit", {284, 4}},    {"expiredate", {289, 8}},   {"timeleft", {298, 4}},
      {"uploads", {303, 5}},      {"ulcount", {309, 5}},      {"downloads", {315, 5}},
      {"dlcount", {321, 5}},      {"listformat", {327, 1}},   {"msgpause", {328, 1}},
      {"msgfont", {330, 3}},      {"language", {334, 8}},
  };
  const std::string line = PatternLine(342);
  std::vector<std::string> args;
  std::string expected;
  for (const auto& [name, column] : table) {
    args.push_back(name);
    expected += Columns(line, static_cast<std::size_t>(column.first),
                        static_cast<std::size_t>(column.second)) +
                " ";
  }
  RunResult run = Pick(args, line + "\r\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(expected.size(), 345u);
  EXPECT_EQ(run.out, expected + "\r\n");
}

// So many columns that one output line outgrows the output buffer.
TEST(PickcolCut, OutputLineLongerThanAnyBuffer) {
  const std::string line = PatternLine(342);
  std::vector<std::string> args;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    args.push_back(i % 2 ? "netaddrdata" : "Name");
    expected += i % 2 ? Columns(line, 170, 40) + " " : Columns(line, 1, 25) + " ";
  }
  RunResult run = Pick(args, line + "\r\n" + line.substr(0, 100) + "\r\n");
  std::string second;
  for (int i = 0; i < 2000; ++i) second += i % 2 ? " " : Columns(line, 1, 25) + " ";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out == expected + "\r\n" + second + "\r\n") << run.out.size();
}

TEST(PickcolCut, ShortLinesGiveWhatTheyReach) {
  struct Case {
    std::size_t length;
    std::string expected;
  };
  const std::string full = PatternLine(341);
  const Case cases[] = {
      {341, full.substr(333, 8) + " "},
      {336, full.substr(333, 3) + " "},
      {334, full.substr(333, 1) + " "},
      {333, " "},
      {300, " "},
      {0, " "},
  };
  for (const Case& c : cases) {
    RunResult run = Pick({"language"}, full.substr(0, c.length) + "\r\n");
    EXPECT_EQ(run.out, c.expected + "\r\n") << c.length;
  }
  RunResult empty = Pick({"name", "alias", "calls"}, "\r\n\n");
  EXPECT_EQ(empty.out, "   \r\n   \r\n");
}

TEST(PickcolInput, TextStreamRules) {
  const std::string line = PatternLine(342);
  const std::string name = Columns(line, 1, 25) + " \r\n";
  struct Case {
    const char* what;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"empty input", "", ""},
      {"last line without a line feed", line + "\r\n" + line, name + name},
      {"only line without a line feed", line, name},
      {"empty last piece", line + "\n", name},
      {"Ctrl-Z at the very end", line + "\r\n\x1A", name},
      {"Ctrl-Z right after a last line", line + "\x1A", name},
      {"Ctrl-Z and padding", line + "\r\n\x1A\x1A\r\n\x1A\n\x1A\x1A", name},
      {"Ctrl-Z inside a line",
       "abc\x1A"
       "def\r\n",
       "abc\x1A"
       "def \r\n"},
      {"Ctrl-Z followed by more lines", line + "\r\n\x1A" + line + "\r\n",
       name + "\x1A" + Columns(line, 1, 24) + " \r\n"},
      {"Ctrl-Z and line ends, then data", line + "\r\n\x1A\r\n\x1Ax", name + "\x1A \r\n\x1Ax \r\n"},
      {"carriage returns are not part of a line", "a\rb\rc\r\r\n", "abc \r\n"},
      {"a lone carriage return is no line", line + "\r\n\r", name},
      {"600 characters, then a normal line", PatternLine(600) + "\n" + line + "\n", name + name},
  };
  for (const Case& c : cases) {
    RunResult run = Pick({"name"}, c.input);
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_EQ(run.out, c.expected) << c.what;
  }
}

TEST(PickcolInput, EveryOtherByteValuePassesThrough) {
  std::string line;
  for (int b = 0; b < 256; ++b) {
    if (b != '\r' && b != '\n') line += static_cast<char>(b);
  }
  line += PatternLine(342 - line.size());
  RunResult run = Pick({"name", "location", "attrib"}, line + "\r\n");
  EXPECT_EQ(run.out, Columns(line, 1, 25) + " " + Columns(line, 83, 20) + " " +
                         Columns(line, 242, 24) + " \r\n");
}

// The input is read in blocks of 128 KiB: a Ctrl-Z as the last byte of a
// block is decided by what the next block holds.
TEST(PickcolInput, CtrlZAtTheEndOfABlock) {
  TempFile file;
  const std::size_t kBlock = 128 * 1024;
  std::string head;
  while (head.size() + 344 < kBlock) head += PatternLine(342) + "\r\n";
  head += std::string(kBlock - 1 - head.size(), 'a');  // a last line up to the block's end
  std::string headCut;
  for (std::size_t at = 0; at + 344 <= head.size(); at += 344)
    headCut += Columns(head, at + 1, 25) + " \r\n";
  const std::string lastLine = head.substr(head.size() - (kBlock - 1) % 344);
  struct Case {
    const char* what;
    std::string after;
    std::string expected;
  };
  const Case cases[] = {
      {"padding to the end", "\r\n\x1A\x1A" + std::string(5000, '\x1A'),
       headCut + Columns(lastLine, 1, 25) + " \r\n"},
      {"data after the padding", "\r\n" + std::string(200, '\x1A') + "\r\nzz\r\n",
       headCut + Columns(lastLine + "\x1A", 1, 25) + " \r\n" + std::string(25, '\x1A') +
           " \r\nzz \r\n"},
  };
  for (const Case& c : cases) {
    WriteText(file.path, head + "\x1A" + c.after);
    RunOptions options;
    options.args = {"name"};
    options.stdinPath = file.path;
    RunResult run = RunProgram(kPickcol, options);
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_TRUE(run.out == c.expected)
        << c.what << ": sizes " << run.out.size() << " and " << c.expected.size();
  }
}

// Many lines cross the input's block boundaries at every offset.
TEST(PickcolInput, LongInputMatchesALineByLineCut) {
  std::string input, expected;
  for (int i = 0; i < 20000; ++i) {
    std::string line = PatternLine(static_cast<std::size_t>(300 + i % 60));
    line[0] = static_cast<char>('A' + i % 26);
    input += line + (i % 3 == 0 ? "\n" : "\r\n");
    expected += Columns(line, 1, 25) + " " + Columns(line, 334, 8) + " \r\n";
  }
  RunResult run = Pick({"name", "language"}, input);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out == expected)
      << "output differs; sizes " << run.out.size() << " and " << expected.size();
}

// At a terminal every line is written as soon as it is cut, while more input
// may still be on its way; into a pipe or a file output goes in blocks.
TEST(PickcolOutput, AtATerminalEachLineAppearsAtOnce) {
  int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  std::string side = ptsname(terminal);
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  pid_t pid = fork();
  if (pid == 0) {
    int screen = open(side.c_str(), O_RDWR | O_NOCTTY);
    dup2(input[0], 0);
    dup2(screen, 1);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    execl(kPickcol.c_str(), kPickcol.c_str(), "name", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  const std::string line = PatternLine(342);
  ASSERT_EQ(write(input[1], (line + "\r\n").data(), 344), 344);
  std::string shown;
  pollfd ready{terminal, POLLIN, 0};
  // The line is waited for, not timed: 5 s without a byte from the terminal
  // means it was held back (input stays open, so a buffering picker writes
  // nothing until the test gives up), however slow the machine.
  while (shown.find(Columns(line, 1, 25)) == std::string::npos && poll(&ready, 1, 5000) > 0) {
    char buffer[512];
    ssize_t count = read(terminal, buffer, sizeof buffer);
    if (count <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(count));
  }
  EXPECT_NE(shown.find(Columns(line, 1, 25)), std::string::npos) << "the line was held back";
  close(input[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Lines of another width than 342 characters are cut all the same, and one
// notice at the end tells how many, and the first one's number and width
// (as read, before it is cut to 511 characters); output and exit code are
// those of any cut.
TEST(PickcolInput, LinesOfAnotherWidthAreToldOfAtTheEnd) {
  const std::string line = PatternLine(342);
  struct Case {
    const char* what;
    std::string input;
    std::string err;
  };
  const std::string tail =
      "; pickcol cuts every line at the columns' places, so its cuts of such lines may hold "
      "wrong values\r\n";
  const Case cases[] = {
      {"all 342 wide", line + "\r\n" + line + "\n", ""},
      {"one of 343", line + "\r\n" + PatternLine(343) + "\r\n",
       "pickcol: 1 input line is not 342 characters wide, the first line 2 with 343" + tail},
      {"two, the first of 600", PatternLine(600) + "\n" + line + "\n" + PatternLine(300) + "\n",
       "pickcol: 2 input lines are not 342 characters wide, the first line 1 with 600" + tail},
      {"a last line without its line feed", line + "\n" + PatternLine(10),
       "pickcol: 1 input line is not 342 characters wide, the first line 2 with 10" + tail},
  };
  for (const Case& c : cases) {
    RunResult run = Pick({"name"}, c.input);
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
  }
}

// A first line that is plainly another output of userlist (the legend, a
// delimited line, a JSON object) is named as such, with what to leave out.
TEST(PickcolInput, AnotherFormatOfTheListerIsNamed) {
  const std::string fixed = ReadReference("sample-fixed.txt");
  const std::string delimited = ReadReference("sample-delimited.txt");
  const std::string legend = ReadReference("legend.txt");
  const std::string json = "{\"name\":\"SYSOP\",\"alias\":\"Lighthouse Keeper\"}\n";
  struct Case {
    const char* what;
    std::string input;
    std::string first;  // the notice on line 1, if any
  };
  const Case cases[] = {
      {"fixed-column lines", fixed, ""},
      {"the legend", legend + fixed,
       "pickcol: line 1 looks like the legend: pickcol cuts fixed-column lines; leave out /l\r\n"},
      {"delimited lines", delimited,
       "pickcol: line 1 looks like a comma-separated line: pickcol cuts fixed-column lines; "
       "leave out /d\r\n"},
      {"JSON Lines", json,
       "pickcol: line 1 looks like a JSON object: pickcol cuts fixed-column lines; leave out "
       "/j\r\n"},
  };
  for (const Case& c : cases) {
    RunResult run = Pick({"name"}, c.input);
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_EQ(run.err.substr(0, c.first.size()), c.first) << c.what;
    if (c.first.empty()) {
      // The sample's lines: two are 343 wide.
      EXPECT_EQ(run.err,
                "pickcol: 2 input lines are not 342 characters wide, the first line 3 "
                "with 343; pickcol cuts every line at the columns' places, so its cuts of "
                "such lines may hold wrong values\r\n");
    }
  }
}

TEST(PickcolFailures, FullDiskIsReportedWithItsOwnExitCode) {
  RunOptions options;
  options.args = {"name"};
  options.input = PatternLine(342) + "\r\n";
  options.stdoutPath = "/dev/full";
  RunResult run = RunProgram(kPickcol, options);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "PICKCOL Error - Cannot write standard output: disk full (I/O error 101)\r\n");

  RunOptions usage;
  usage.stdoutPath = "/dev/full";
  EXPECT_EQ(RunProgram(kPickcol, usage).exitCode, 2);
}

TEST(PickcolFailures, ClosedOutputIsReported) {
  RunOptions options;
  options.args = {"name"};
  options.input = PatternLine(342) + "\r\n";
  options.closeStdout = true;
  RunResult run = RunProgram(kPickcol, options);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "PICKCOL Error - Cannot write standard output: invalid handle (I/O error 6)\r\n");
}

// A missing standard input is a closed one, however many descriptors the
// picker then opens; it is never end of input.
TEST(PickcolFailures, MissingStandardInputIsAReadError) {
  RunOptions options;
  options.args = {"name"};
  options.closeStdin = true;
  RunResult run = RunProgram(kPickcol, options);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.err,
            "PICKCOL Error - Cannot read standard input: invalid handle (I/O error 6)\r\n");
  options.closeStderr = true;
  EXPECT_EQ(RunProgram(kPickcol, options).exitCode, 3);
}

// pickcol between a long listing and a reader that goes away after 1,000
// bytes, with SIGPIPE at its default or ignored.
RunResult PickIntoAPipeThatCloses(bool ignoreSigpipe) {
  std::string input;
  for (int i = 0; i < 50000; ++i) input += PatternLine(342) + "\r\n";
  RunOptions options;
  options.args = {"name", "alias", "location"};
  options.input = input;
  options.outputLimit = 1000;
  options.timeoutMs = 20000;
  options.ignoreSigpipe = ignoreSigpipe;
  return RunProgram(kPickcol, options);
}

TEST(PickcolFailures, PipeClosedEarlyEndsThePicker) {
  RunResult run = PickIntoAPipeThatCloses(false);
  EXPECT_FALSE(run.timedOut);
  EXPECT_TRUE(run.signal == SIGPIPE || run.exitCode == 2) << run.exitCode << " " << run.signal;
}

TEST(PickcolFailures, PipeClosedEarlyWithSigpipeIgnoredEndsWithZero) {
  RunResult run = PickIntoAPipeThatCloses(true);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
}

TEST(PickcolFailures, ReadErrorIsNotSuccess) {
  RunOptions options;
  options.args = {"name"};
  options.stdinPath = "/";  // a directory: every read fails
  RunResult run = RunProgram(kPickcol, options);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.err, "PICKCOL Error - Cannot read standard input: access denied (I/O error 5)\r\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
