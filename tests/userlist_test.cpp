// userlist as a process on real BBS folders: options, every failure path with
// its message and exit code, configuration lookup, node-file growth, tree
// shapes and damaged trees.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "host/littleendian.h"
#include "lister/options.h"
#include "recfile/fields.h"
#include "tests/support/locker.h"
#include "tests/support/userlist_run.h"

namespace {

// The committed listing of the sample BBS, which these BBSes hold.
std::string SampleListing(const TestBbs& bbs, char separator = '-') {
  std::string reference = ReferenceText(separator == '/' ? "sample-slash.txt" : "sample-fixed.txt");
  EXPECT_EQ(FixedListing(InOrder(bbs.users), separator), reference) << "not the sample's users";
  return reference;
}

TEST(UserlistOptions, ArgumentsAndTheirCombinations) {
  TestBbs bbs;
  const std::string fixed = SampleListing(bbs);
  const std::string fixedSlash = SampleListing(bbs, '/');
  const std::string delimited = ReferenceText("sample-delimited.txt");
  const std::string delimitedSlash = ReferenceText("sample-delimited-slash.txt");
  const std::string legend = LegendText();
  // The sample's fixed-column lines are not all 342 characters wide: those
  // listings end with the notice.
  const std::string& notice = kSampleWidthNotice;
  struct Case {
    std::vector<std::string> args;
    std::string expected;
    std::string err;
  };
  const Case cases[] = {
      {{}, fixed, notice},
      {{"/d", "//"}, delimitedSlash, ""},
      {{"/D"}, delimited, ""},
      {{"//"}, fixedSlash, notice},
      {{"/l"}, legend + fixed, notice},
      {{"/L"}, legend + fixed, notice},
      {{"/l", "/l"}, legend + legend + fixed, notice},
      {{"/d", "/l"}, legend + delimited, ""},
      {{"/l", "/d"}, legend + delimited, ""},
      {{"/d", "/d", "//", "//"}, delimitedSlash, ""},
      {{"--legend", "--delimited", "--slash-dates"}, legend + delimitedSlash, ""},
      {{"--slash-dates"}, fixedSlash, notice},
      {{"--json"}, RunUserlist(bbs, {"/j"}).out, ""},
  };
  for (const Case& c : cases) {
    RunResult run = RunUserlist(bbs, c.args);
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    EXPECT_EQ(run.exitCode, 0) << shown;
    EXPECT_TRUE(run.out == c.expected) << shown << "\n" << run.out.substr(0, 400);
    EXPECT_EQ(run.err, c.err) << shown;
  }
}

// Arguments that are no option change nothing of the listing or its exit
// code; each is named in a warning with its nearest meaning.
TEST(UserlistOptions, IgnoredArgumentsAreWarnedOf) {
  TestBbs bbs;
  WriteFileBytes(bbs.home + "/users.qrd", ReadFileBytes(bbs.UserPath()));
  // Names a suggested command must quote for the shell.
  MakeDir(bbs.home + "/My BBS");
  WriteFileBytes(bbs.home + "/Bob's users.qrd", ReadFileBytes(bbs.UserPath()));
  const std::string tail = " (userlist --help lists them)\r\n";
  struct Case {
    std::string argument;
    std::string warning;
  };
  const Case cases[] = {
      {"-d", "userlist: ignoring -d: it is not an option; the nearest is /d" + tail},
      // The DOS switches' single-dash forms, in any case, were ignored by the
      // DOS program and stay so.
      {"-L", "userlist: ignoring -L: it is not an option; the nearest is /l" + tail},
      {"d", "userlist: ignoring d: it is not an option; the nearest is /d" + tail},
      {"/ld", "userlist: ignoring /ld: it is not an option; the nearest is /l or /d" + tail},
      {"///", "userlist: ignoring ///: it is not an option; the nearest is //" + tail},
      {"/list", "userlist: ignoring /list: it is not an option" + tail},
      // No option is near the end of options other tools know.
      {"--", "userlist: ignoring --: it is not an option" + tail},
      {"/x", "userlist: ignoring /x: it is not an option; the nearest is /l, // or /d" + tail},
      {"/dl", "userlist: ignoring /dl: it is not an option; the nearest is /l or /d" + tail},
      // Two edits from /bom, but a word of three letters may be a word of its own.
      {"/dos", "userlist: ignoring /dos: it is not an option" + tail},
      {"DATA",
       "userlist: ignoring DATA: it is a folder, not an option; to list the BBS there, run "
       "userlist in that folder or run KORVA=DATA userlist\r\n"},
      {"users.qrd",
       "userlist: ignoring users.qrd: it is a file, not an option; to list a user "
       "file on its own, give --file users.qrd\r\n"},
      {"My BBS",
       "userlist: ignoring My BBS: it is a folder, not an option; to list the BBS there, run "
       "userlist in that folder or run KORVA='My BBS' userlist\r\n"},
      {"Bob's users.qrd",
       "userlist: ignoring Bob's users.qrd: it is a file, not an option; to list a user "
       "file on its own, give --file 'Bob'\\''s users.qrd'\r\n"},
  };
  std::string all;
  std::vector<std::string> arguments;
  for (const Case& c : cases) {
    RunResult run = RunUserlist(bbs, {"/d", c.argument});
    EXPECT_EQ(run.exitCode, 0) << c.argument;
    EXPECT_TRUE(run.out == ReferenceText("sample-delimited.txt")) << c.argument;
    EXPECT_EQ(run.err, c.warning);
    all += c.warning;
    arguments.push_back(c.argument);
  }
  // One warning for each, in the order given, before the listing's own notice.
  RunResult run = RunUserlist(bbs, arguments);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out == ReferenceText("sample-fixed.txt"));
  EXPECT_EQ(run.err, all + kSampleWidthNotice);
}

// A mistyped option, two options that cannot both take effect, and a value
// that is none are refused with exit code 64 and one line, before any file
// is opened or grown: the node file, which a listing grows, stays as it was.
TEST(UserlistOptions, RefusedBeforeAnyFileIsTouched) {
  TestBbs bbs;
  bbs.Write();
  WriteFileBytes(bbs.NodePath(), NodeFileBytes(1));  // a listing grows it to 3 records
  const std::vector<std::uint8_t> nodesBefore = ReadFileBytes(bbs.NodePath());
  const std::string tail = " (userlist --help lists the options)\r\n";
  const std::string clash = " cannot be given together: ";
  const std::string encodings = ": the value must be the name of an encoding: auto, cp437 or utf-8";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--cvs"}, "userlist: unknown option --cvs; the nearest is --csv" + tail},
      // A line end inside an argument stays inside its one line.
      {{"--ch\n"}, "userlist: unknown option --ch◙; the nearest is --check" + tail},
      {{"--jsno"}, "userlist: unknown option --jsno; the nearest is --json" + tail},
      {{"--legnd", "/d"}, "userlist: unknown option --legnd; the nearest is --legend" + tail},
      {{"--usage"}, "userlist: unknown option --usage" + tail},
      {{"--Check"}, "userlist: unknown option --Check; the nearest is --check" + tail},
      {{"/chekc"}, "userlist: unknown option /chekc; the nearest is /check" + tail},
      {{"/cvs"}, "userlist: unknown option /cvs; the nearest is /csv" + tail},
      {{"/JSNO"}, "userlist: unknown option /JSNO; the nearest is /json" + tail},
      {{"--check", "--scan"},
       "userlist: --check and --scan" + clash +
           "--check asks for a report of the user file, --scan for every record in file "
           "order; give one of them" +
           tail},
      {{"/d", "--check"},
       "userlist: /d and --check" + clash +
           "/d asks for delimited lines, --check for a report of the user file; give one of "
           "them" +
           tail},
      {{"--check", "--csv"},
       "userlist: --check and --csv" + clash +
           "--check asks for a report of the user file, --csv for CSV; give one of them" + tail},
      {{"--csv", "/j"},
       "userlist: --csv and /j" + clash +
           "--csv asks for CSV, /j for JSON Lines; give one of them" + tail},
      {{"/D", "/json"},
       "userlist: /D and /json" + clash +
           "/D asks for delimited lines, /json for JSON Lines; give one of them" + tail},
      {{"--file", "a.qrd", "--file=b.qrd"},
       "userlist: --file is given twice, as a.qrd and as b.qrd; give it once" + tail},
      {{"--file"}, "userlist: --file needs the path of a user file" + tail},
      {{"/d", "/FILE"}, "userlist: /FILE needs the path of a user file" + tail},
      {{"--encoding=latin1"}, "userlist: --encoding=latin1" + encodings + tail},
      {{"/encoding", "latin1"}, "userlist: /encoding latin1" + encodings + tail},
      {{"--csv=yes"}, "userlist: --csv=yes: --csv takes no value" + tail},
      // A single dash before this tool's own options is no DOS form: refused,
      // with the spellings meant, where it would change the output unasked.
      {{"-j"}, "userlist: unknown option -j; the nearest is /j or --json" + tail},
      {{"-J"}, "userlist: unknown option -J; the nearest is /j or --json" + tail},
      {{"-csv"}, "userlist: unknown option -csv; the nearest is --csv" + tail},
      {{"-SQL"}, "userlist: unknown option -SQL; the nearest is --sql" + tail},
      {{"-check"}, "userlist: unknown option -check; the nearest is --check" + tail},
      {{"-scan"}, "userlist: unknown option -scan; the nearest is --scan" + tail},
      {{"-file", "x.qrd"}, "userlist: unknown option -file; the nearest is --file" + tail},
      {{"-columns=name"},
       "userlist: unknown option -columns=name; the nearest is --columns" + tail},
      {{"-legend"}, "userlist: unknown option -legend; the nearest is /l or --legend" + tail},
      // Windows switches take their values after ":", long options do not.
      {{"--sql", "--table:members"},
       "userlist: --table:members: --table takes its value after = or as the next argument "
       "(--table=members); /table:members is the Windows way" +
           tail},
      {{"--csv:yes"}, "userlist: --csv:yes: --csv takes no value" + tail},
      {{"/csv:yes"}, "userlist: /csv:yes: /csv takes no value" + tail},
      {{"/j:x"}, "userlist: /j:x: /j takes no value" + tail},
      {{"/codepage:851"},
       "userlist: /codepage:851: the value must be the number of a DOS code page: 437, 850, "
       "852, 865 or 866" +
           tail},
  };
  for (const Case& c : cases) {
    RunResult run = RunUserlist(bbs, c.args);
    EXPECT_EQ(run.exitCode, 64) << c.args[0];
    EXPECT_EQ(run.out, "") << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
    EXPECT_TRUE(ReadFileBytes(bbs.NodePath()) == nodesBefore) << c.args[0];
  }
  // What the runs above would have done.
  EXPECT_EQ(RunUserlist(bbs, {"/d"}).exitCode, 0);
  EXPECT_FALSE(ReadFileBytes(bbs.NodePath()) == nodesBefore);
}

// The usage in every spelling of help opens no file: it is the same where no
// BBS is.
TEST(UserlistOptions, HelpInEverySpellingOpensNoFile) {
  TempDir nowhere;
  RunOptions options;
  options.cwd = nowhere.path;
  options.unsetEnv = {"KORVA"};
  options.args = {"--help"};
  RunResult help = RunProgram(kUserlist, options);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: userlist ", 0), 0u);
  for (const char* spelling : {"-h", "/h", "/H", "/help", "/HELP", "/?", "-?"}) {
    options.args = {spelling};
    RunResult run = RunProgram(kUserlist, options);
    EXPECT_EQ(run.exitCode, 0) << spelling;
    EXPECT_EQ(run.out, help.out) << spelling;
    EXPECT_EQ(run.err, "") << spelling;
  }
  options.args = {};
  EXPECT_EQ(RunProgram(kUserlist, options).exitCode, 3);  // a listing here has no CONFIG.QRD
}

// Every long option of the table, now and later, is also a slash word in any
// case, and does what the long one does: the same output, messages (but for
// the spelling they name) and exit code.
TEST(UserlistOptions, EveryLongOptionHasItsSlashForm) {
  TestBbs bbs;
  const std::string userFile = bbs.UserPath();
  for (const OptionRow<ListOptions>& row : ListOptionTable()) {
    std::string name(row.name);
    std::vector<std::string> value;
    if (name == "file") value = {userFile};
    if (name == "encoding") value = {"utf-8"};
    auto run = [&](const std::string& spelled) {
      std::vector<std::string> args = {spelled};
      args.insert(args.end(), value.begin(), value.end());
      return RunUserlist(bbs, args);
    };
    RunResult dashed = run("--" + name);
    std::string upper = "/" + name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& slash : {"/" + name, upper}) {
      RunResult slashed = run(slash);
      std::string err = dashed.err;
      for (std::size_t at = err.find("--" + name); at != std::string::npos;
           at = err.find("--" + name, at + slash.size())) {
        err.replace(at, name.size() + 2, slash);
      }
      EXPECT_EQ(slashed.exitCode, dashed.exitCode) << slash;
      EXPECT_TRUE(slashed.out == dashed.out) << slash;
      EXPECT_EQ(slashed.err, err) << slash;
    }
  }
  // Where a Windows user types them after /d.
  EXPECT_TRUE(RunUserlist(bbs, {"/file", userFile, "/d"}).out ==
              ReferenceText("sample-delimited.txt"));
  EXPECT_EQ(RunUserlist(bbs, {"/check"}).out, RunUserlist(bbs, {"--check"}).out);
  // A value after ":", as Windows switches take it: everything after the
  // first ":" (a drive's colon is the value's own).
  struct Windows {
    std::vector<std::string> equals, colon;
  };
  const Windows windows[] = {
      {{"--sql", "--table=members"}, {"--sql", "/table:members"}},
      {{"--codepage=850", "/j"}, {"/CODEPAGE:850", "/j"}},
      {{"--file=" + userFile}, {"/file:" + userFile}},
      {{"--wait=0"}, {"/wait:0"}},
      {{"/j", "--columns=name,calls"}, {"/j", "/columns:name,calls"}},
      {{"--encoding=utf-8"}, {"/encoding:utf-8"}},
  };
  for (const Windows& each : windows) {
    RunResult equals = RunUserlist(bbs, each.equals);
    RunResult colon = RunUserlist(bbs, each.colon);
    EXPECT_EQ(colon.exitCode, equals.exitCode) << each.colon.back();
    EXPECT_TRUE(colon.out == equals.out) << each.colon.back();
    EXPECT_EQ(colon.err, equals.err);
  }
}

// An option that takes no effect beside the others is named in a warning;
// the run is as without it.
TEST(UserlistOptions, OptionsThatDoNothingAreWarnedOf) {
  TestBbs bbs;
  RunResult json = RunUserlist(bbs, {"/j"});
  RunResult check = RunUserlist(bbs, {"--check"});
  struct Case {
    std::vector<std::string> args;
    const RunResult* as;
    std::string err;
  };
  const Case cases[] = {
      {{"/j", "/l"},
       &json,
       "userlist: ignoring /l: the legend stands above fixed-column and delimited lines only\r\n"},
      {{"//", "/J"},
       &json,
       "userlist: ignoring //: it writes the dates of fixed-column and delimited lines only\r\n"},
      {{"--check", "/L", "/l"},
       &check,
       "userlist: ignoring /L: the legend stands above fixed-column and delimited lines only\r\n"},
      {{"--check", "--columns", "name", "--encoding=cp437"},
       &check,
       "userlist: ignoring --columns: a check's report has no columns to pick\r\n"
       "userlist: ignoring --encoding: a check's report is UTF-8 wherever it goes\r\n"},
  };
  for (const Case& c : cases) {
    RunResult run = RunUserlist(bbs, c.args);
    EXPECT_EQ(run.exitCode, c.as->exitCode) << c.args[0];
    EXPECT_TRUE(run.out == c.as->out) << c.args[0];
    EXPECT_EQ(run.err, c.err + c.as->err) << c.args[0];
  }
}

// A fixed-column listing with lines of another width than 342 characters
// ends with one notice: how many, the first one's record and user, and the
// columns that moved it. The lines are as they were; /d and /j tell nothing.
TEST(UserlistOptions, LinesOfAnotherWidthAreToldOfAtTheEnd) {
  TestBbs bbs;
  bbs.users.records.resize(3);
  for (UserRecord& record : bbs.users.records) SetInt32(record, user::downloads, 500);
  SetInt32(bbs.users.records[1], user::calls, -5);       // MARGARET HOLLOWAY: one wider
  SetCode(bbs.users.records[1], user::netaddrtype, 3);   // and two narrower
  SetInt16(bbs.users.records[2], user::msglevel, 1000);  // DANIEL OKAFOR: one wider
  bbs.users.root = LinkByName(bbs.users.records);
  bbs.Write();
  RunResult run = RunUserlist(bbs, {});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, FixedListing(InOrder(bbs.users)));
  // In tree order DANIEL OKAFOR (record 3) comes first.
  EXPECT_EQ(run.err, WidthNotice(2, 3, "DANIEL OKAFOR", "msglevel does not fit its column"));
  SetInt16(bbs.users.records[2], user::msglevel, 100);
  bbs.Write();
  EXPECT_EQ(
      RunUserlist(bbs, {}).err,
      WidthNotice(1, 2, "MARGARET HOLLOWAY", "calls and netaddrtype do not fit their columns"));
  for (const char* format : {"/d", "/j"}) EXPECT_EQ(RunUserlist(bbs, {format}).err, "") << format;
}

TEST(UserlistOptions, EmptyTreeWritesNoRecordLine) {
  TestBbs bbs;
  bbs.users.root = 0;
  bbs.Write();
  EXPECT_EQ(RunUserlist(bbs, {}).out, "");
  RunResult run = RunUserlist(bbs, {"/l"});
  EXPECT_EQ(run.out, LegendText());
  EXPECT_EQ(run.exitCode, 0);
}

TEST(UserlistFailures, NoConfigurationAnywhere) {
  TestBbs bbs;
  TempDir elsewhere;
  for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"/l"}}) {
    RunOptions options;
    options.cwd = elsewhere.path;
    RunResult run = RunUserlist(bbs, args, options);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ToolLines(run.err), "Could not open CONFIG File.\r\n");
    EXPECT_EQ(run.exitCode, 3);
  }
}

TEST(UserlistFailures, NoUserFile) {
  TestBbs bbs;
  std::remove(bbs.UserPath().c_str());
  RunResult run = RunUserlist(bbs, {"/l"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ToolLines(run.err), "Could not open CONFIG File.\r\nI/O Error Code = 2\r\n");
  EXPECT_EQ(run.exitCode, 3);
}

TEST(UserlistFailures, NoFileHandleLeft) {
  TestBbs bbs;
  RunOptions options;
  // Standard input, output, error, the configuration and the node file.
  options.maxOpenFiles = 5;
  RunResult run = RunUserlist(bbs, {}, options);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ToolLines(run.err),
            "Could not open CONFIG File.\r\nI/O Error Code = 4\r\n"
            "This error may be due to lack of file handles. Increase the FILES= statement\r\n"
            "in your CONFIG.SYS file, reboot your system and try again.\r\n\r\n");
  // One more, and only the alias file is left out, which is no failure.
  options.maxOpenFiles = 6;
  RunResult listed = RunUserlist(bbs, {}, options);
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_EQ(listed.out, SampleListing(bbs));
}

TEST(UserlistFailures, DataDirectoryWithoutItsBackslash) {
  TestBbs bbs;
  bbs.config.datadir = "DATA";
  bbs.Write();
  // The node file is then looked for in the home folder, and found there.
  WriteFileBytes(bbs.home + "/NODES.QRD", NodeFileBytes(3));
  RunResult run = RunUserlist(bbs, {});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ToolLines(run.err), "Could not open CONFIG File.\r\nI/O Error Code = 2\r\n");
  EXPECT_EQ(run.exitCode, 3);
}

TEST(UserlistFailures, ConfigurationOfTheWrongSizeOrVersion) {
  struct Case {
    int size;
    std::int16_t version;
    bool accepted;
  };
  const Case cases[] = {
      {6857, 250, false}, {6859, 250, false}, {0, 250, false},
      {6858, 199, false}, {6858, -1, false},  {6858, 200, true},
  };
  for (const Case& c : cases) {
    TestBbs bbs;
    bbs.config.size = c.size;
    bbs.config.version = c.version;
    bbs.Write();
    RunResult run = RunUserlist(bbs, {"/l"});
    if (c.accepted) {
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.out, LegendText() + SampleListing(bbs));
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(ToolLines(run.err), "Version mismatch -- Please run CONFIG program\r\n")
          << c.size << " " << c.version;
      EXPECT_EQ(run.exitCode, 1) << c.size << " " << c.version;
    }
  }
}

TEST(UserlistFailures, LinkPastTheEndOfTheUserFile) {
  TestBbs bbs;
  std::vector<UserRecord> order = InOrder(bbs.users);
  const std::string listed = SampleListing(bbs);
  // The last record in tree order gets a right link that points nowhere.
  for (UserRecord& record : bbs.users.records) {
    if (std::memcmp(record.bytes, order.back().bytes, kUserRecordSize) == 0)
      SetInt32(record, user::right, 500);
  }
  bbs.Write();
  RunResult run = RunUserlist(bbs, {});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, listed);
  EXPECT_EQ(ToolLines(run.err),
            kSampleWidthNotice +
                "READ Error 100 on file DATA\\USER.QRD\r\nI/O Error Code = 100\r\n" +
                kShortReadExplanation);
  // The explanation names the record that holds the link, the link, where it
  // points and how many records the file holds.
  int holder = 0;
  for (std::size_t i = 0; i < bbs.users.records.size(); ++i) {
    if (ReadInt32(bbs.users.records[i], user::right) == 500) holder = static_cast<int>(i) + 1;
  }
  EXPECT_EQ(ExplanationLine(run.err),
            "userlist: cannot read the user file DATA\\USER.QRD (" + bbs.data +
                "/USER.QRD): record " + std::to_string(holder) +
                " (YUKI TANAKA) links right to record 500, but the file "
                "holds 22 records; userlist --check reports the whole file");
}

TEST(UserlistFailures, ShortFilesAreReportedWithTheirPath) {
  struct Case {
    const char* what;
    std::string file;
    std::size_t size;
    std::string path;
  };
  TestBbs probe;
  const Case cases[] = {
      {"user file without a whole header", "USER.QRD", 11, "DATA\\USER.QRD"},
      {"user file without a tree header", "USER.QRD", 20, "DATA\\USER.QRD"},
      {"alias file without its block", "ALIAS.QRD", 267, "DATA\\ALIAS.QRD"},
  };
  for (const Case& c : cases) {
    TestBbs bbs;
    std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.data + "/" + c.file);
    bytes.resize(c.size);
    WriteFileBytes(bbs.data + "/" + c.file, bytes);
    RunResult run = RunUserlist(bbs, {"/l"});
    EXPECT_EQ(run.exitCode, 2) << c.what;
    std::string expected =
        "READ Error 100 on file " + c.path + "\r\nI/O Error Code = 100\r\n" + kShortReadExplanation;
    // The legend comes only after both files are open, and the user file
    // is known for one.
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(ToolLines(run.err), expected) << c.what;
  }
}

TEST(UserlistFailures, MissingAliasFileIsNoFailure) {
  TestBbs bbs;
  std::remove(bbs.AliasPath().c_str());
  RunResult run = RunUserlist(bbs, {});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, SampleListing(bbs));
}

TEST(UserlistFailures, ThisNodeOutsideTheNodeFile) {
  TestBbs bbs;
  bbs.config.nodenum = 7;
  bbs.Write();
  RunResult run = RunUserlist(bbs, {});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(
      ToolLines(run.err),
      "READ Error 100 on file DATA\\NODES.QRD\r\nI/O Error Code = 100\r\n" + kShortReadExplanation);
}

TEST(UserlistFailures, FullStandardOutput) {
  TestBbs bbs;
  for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"/l", "/d"}}) {
    RunOptions options;
    options.stdoutPath = "/dev/full";
    RunResult run = RunUserlist(bbs, args, options);
    EXPECT_EQ(run.exitCode, 101);
    EXPECT_EQ(ToolLines(run.err), "Runtime error 101 (disk full) on standard output\r\n");
  }
  RunOptions closed;
  closed.closeStdout = true;
  RunResult run = RunUserlist(bbs, {}, closed);
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(ToolLines(run.err), "Runtime error 6 (invalid handle) on standard output\r\n");
}

// Started without some of its standard descriptors, userlist must never let
// a data file it opens take one of their numbers and with it the listing or
// a report. Every file stays as it was, and a missing or full standard
// output still fails the run.
TEST(UserlistStreams, MissingDescriptorsNeverReachADataFile) {
  TestBbs bbs;
  bbs.users.records.clear();
  for (std::uint32_t i = 1; i <= 300; ++i) bbs.users.records.push_back(GeneratedUser(i));
  bbs.users.root = LinkByName(bbs.users.records);  // about 100 KiB of listing
  bbs.Write();
  const std::string files[] = {bbs.home + "/CONFIG.QRD", bbs.NodePath(), bbs.UserPath(),
                               bbs.AliasPath()};
  std::vector<std::vector<std::uint8_t>> before;
  for (const std::string& file : files) before.push_back(ReadFileBytes(file));
  for (int closed = 0; closed < 8; ++closed) {
    for (bool full : {false, true}) {
      if (full && (closed & 2)) continue;
      for (auto args : {std::vector<std::string>{"/l"}, std::vector<std::string>{"/d"}}) {
        RunOptions options;
        options.closeStdin = closed & 1;
        options.closeStdout = closed & 2;
        options.closeStderr = closed & 4;
        if (full) options.stdoutPath = "/dev/full";
        RunResult run = RunUserlist(bbs, args, options);
        std::string where = "closed " + std::to_string(closed) + (full ? " full " : " ") + args[0];
        for (std::size_t i = 0; i < before.size(); ++i)
          EXPECT_TRUE(ReadFileBytes(files[i]) == before[i]) << files[i] << " changed, " << where;
        if (closed & 2) {
          EXPECT_EQ(run.exitCode, 6) << where;
        } else if (full) {
          EXPECT_EQ(run.exitCode, 101) << where;
        } else {
          EXPECT_EQ(run.exitCode, 0) << where;
          EXPECT_EQ(run.out.size(), LegendText().size() * (args[0] == "/l") +
                                        (args[0] == "/l" ? FixedListing(InOrder(bbs.users))
                                                         : DelimitedListing(InOrder(bbs.users)))
                                            .size())
              << where;
        }
        if (!(closed & 4) && (closed & 2)) {
          EXPECT_EQ(ToolLines(run.err), "Runtime error 6 (invalid handle) on standard output\r\n")
              << where;
        }
        if (!(closed & 4) && full) {
          EXPECT_EQ(ToolLines(run.err), "Runtime error 101 (disk full) on standard output\r\n")
              << where;
        }
      }
    }
  }
}

// A reader that stops early (userlist | head) ends userlist as it ends other
// filters: by SIGPIPE, quietly, with no file changed.
TEST(UserlistStreams, AReaderThatStopsEndsTheListingQuietly) {
  TestBbs bbs;
  bbs.users.records.clear();
  for (std::uint32_t i = 1; i <= 2000; ++i) bbs.users.records.push_back(GeneratedUser(i));
  bbs.users.root = LinkByName(bbs.users.records);  // far more than a pipe holds
  bbs.Write();
  std::vector<std::uint8_t> config = ReadFileBytes(bbs.home + "/CONFIG.QRD");
  std::vector<std::uint8_t> nodes = ReadFileBytes(bbs.NodePath());
  RunOptions options;
  options.outputLimit = 1000;
  RunResult run = RunUserlist(bbs, {"/l"}, options);
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(ReadFileBytes(bbs.home + "/CONFIG.QRD") == config);
  EXPECT_TRUE(ReadFileBytes(bbs.NodePath()) == nodes);
}

// With SIGPIPE ignored (every systemd service, a shell after trap '' PIPE)
// the reader's going away is no signal but a failed write: a normal end for
// a filter all the same, quiet and with exit code 0.
TEST(UserlistStreams, AReaderThatStopsWithSigpipeIgnoredEndsWithZero) {
  TestBbs bbs;
  bbs.users.records.clear();
  for (std::uint32_t i = 1; i <= 2000; ++i) bbs.users.records.push_back(GeneratedUser(i));
  bbs.users.root = LinkByName(bbs.users.records);  // far more than a pipe holds
  bbs.Write();
  RunOptions options;
  options.outputLimit = 1000;
  options.ignoreSigpipe = true;
  for (const char* format : {"/l", "/d", "/j"}) {
    RunResult run = RunUserlist(bbs, {format}, options);
    EXPECT_EQ(run.signal, 0) << format;
    EXPECT_EQ(run.exitCode, 0) << format;
    EXPECT_EQ(run.err, "") << format;
  }
}

TEST(UserlistFailures, RecordSizeOtherThanAUserRecord) {
  TestBbs small;
  small.users.recsize = 128;
  small.Write();
  RunResult refused = RunUserlist(small, {});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(ToolLines(refused.err),
            "READ Error 13 on file DATA\\USER.QRD\r\nI/O Error Code = 13\r\n");

  // Larger records: the first 256 bytes of each are the user record.
  TestBbs large;
  large.users.recsize = 300;
  large.Write();
  std::vector<std::uint8_t> bytes = ReadFileBytes(large.UserPath());
  for (std::size_t i = 0; i < large.users.records.size(); ++i) {
    std::memset(bytes.data() + 256 + i * 300 + 256, '"', 44);  // what comes after each record
  }
  WriteFileBytes(large.UserPath(), bytes);
  RunResult run = RunUserlist(large, {"/d"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, DelimitedListing(InOrder(large.users)));
}

// After the failure lines, one line says which file failed, where it was
// looked for on the host, why, and what to do.
TEST(UserlistMessages, SayWhatFailedWhereAndWhy) {
  struct Case {
    const char* what;
    int exitCode;  // the code the exit-code table gives the failure
    std::function<void(TestBbs&, RunOptions&)> setUp;
    std::function<std::string(const TestBbs&)> line;
  };
  const Case cases[] = {
      {"a drive without its setting", 3,
       [](TestBbs& bbs, RunOptions&) {
         bbs.config.datadir = "C:\\BBS\\DATA\\";
         bbs.Write();
       },
       // The folder that holds the copy's BBS\DATA is named, and its user file.
       [](const TestBbs& bbs) {
         return "userlist: cannot open the node file C:\\BBS\\DATA\\NODES.QRD: drive C: has no "
                "host folder (set DOSDRIVE_C to the folder that holds it); nor NODES.QRD (" +
                bbs.home + "/NODES.QRD): no such file; " + bbs.dir.path +
                " holds the data folder as drive C: would: run DOSDRIVE_C=" + bbs.dir.path +
                " userlist, or list its users alone: userlist --file " + bbs.data + "/USER.QRD";
       }},
      {"a drive set in lower case", 3,
       [](TestBbs& bbs, RunOptions& options) {
         bbs.config.datadir = "C:\\BBS\\DATA\\";
         bbs.Write();
         options.setEnv = {{"DOSDRIVE_c", bbs.dir.path}};
       },
       [](const TestBbs& bbs) {
         return "userlist: cannot open the node file C:\\BBS\\DATA\\NODES.QRD: drive C: has no "
                "host folder (set DOSDRIVE_C to the folder that holds it; DOSDRIVE_c is not read, "
                "the letter is a capital); nor NODES.QRD (" +
                bbs.home + "/NODES.QRD): no such file; " + bbs.dir.path +
                " holds the data folder as drive C: would: run DOSDRIVE_C=" + bbs.dir.path +
                " userlist, or list its users alone: userlist --file " + bbs.data + "/USER.QRD";
       }},
      {"a data folder that is not there", 3,
       [](TestBbs& bbs, RunOptions&) {
         bbs.config.datadir = "NODATA\\";
         bbs.Write();
       },
       [](const TestBbs& bbs) {
         return "userlist: cannot open the node file NODATA\\NODES.QRD (" + bbs.home +
                "/NODATA): no such folder (a relative data folder is taken from the folder of "
                "CONFIG.QRD; configure the one that holds the data files); nor NODES.QRD (" +
                bbs.home + "/NODES.QRD): no such file";
       }},
      {"no configuration", 3, [](TestBbs& bbs, RunOptions& options) { options.cwd = bbs.dir.path; },
       [](const TestBbs& bbs) {
         return "userlist: cannot open the configuration CONFIG.QRD: it is not in the current "
                "folder (" +
                bbs.dir.path + "), and KORVA is not set (set KORVA to the BBS's home folder)";
       }},
      {"a folder for a configuration", 3,
       [](TestBbs& bbs, RunOptions& options) {
         options.cwd = bbs.dir.path;
         MakeDir(bbs.dir.path + "/CONFIG.QRD");
       },
       [](const TestBbs& bbs) {
         return "userlist: cannot open the configuration CONFIG.QRD: the CONFIG.QRD in the "
                "current folder (" +
                bbs.dir.path +
                ") is not an ordinary file (a folder, a device or a pipe), and KORVA is not set "
                "(set KORVA to the BBS's home folder)";
       }},
      {"no user file", 3, [](TestBbs& bbs, RunOptions&) { std::remove(bbs.UserPath().c_str()); },
       [](const TestBbs& bbs) {
         return "userlist: cannot open the user file DATA\\USER.QRD (" + bbs.data +
                "/USER.QRD): no such file";
       }},
      {"a folder for a user file", 3,
       [](TestBbs& bbs, RunOptions&) {
         std::remove(bbs.UserPath().c_str());
         MakeDir(bbs.UserPath());
       },
       [](const TestBbs& bbs) {
         return "userlist: cannot open the user file DATA\\USER.QRD (" + bbs.data +
                "/USER.QRD): not an ordinary file (a folder, a device or a pipe)";
       }},
      {"a configuration of the wrong size", 1,
       [](TestBbs& bbs, RunOptions&) {
         bbs.config.size = 6000;
         bbs.Write();
       },
       [](const TestBbs& bbs) {
         return "userlist: the configuration CONFIG.QRD (" + bbs.home +
                "/CONFIG.QRD) is 6000 bytes; a configuration is 6858 bytes (run the BBS's "
                "CONFIG program)";
       }},
      {"an old configuration", 1,
       [](TestBbs& bbs, RunOptions&) {
         bbs.config.version = 150;
         bbs.Write();
       },
       [](const TestBbs& bbs) {
         return "userlist: the configuration CONFIG.QRD (" + bbs.home +
                "/CONFIG.QRD) is of version 150; this lister needs version 200 or later (run "
                "the BBS's CONFIG program)";
       }},
      {"a user file cut short", 2,
       [](TestBbs& bbs, RunOptions&) {
         std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
         bytes.resize(11);
         WriteFileBytes(bbs.UserPath(), bytes);
       },
       [](const TestBbs& bbs) {
         return "userlist: cannot read the user file DATA\\USER.QRD (" + bbs.data +
                "/USER.QRD): the file is 11 bytes, shorter than the 24 bytes of a user file's "
                "two headers; it may not be a user file, or be damaged; userlist --check reports "
                "the whole file";
       }},
      {"a user file cut in the tree header", 2,
       [](TestBbs& bbs, RunOptions&) {
         std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
         bytes.resize(20);
         WriteFileBytes(bbs.UserPath(), bytes);
       },
       [](const TestBbs& bbs) {
         return "userlist: cannot read the user file DATA\\USER.QRD (" + bbs.data +
                "/USER.QRD): the file is 20 bytes, shorter than the 24 bytes of a user file's "
                "two headers; it may not be a user file, or be damaged; userlist --check reports "
                "the whole file";
       }},
      {"a root past the end", 2,
       [](TestBbs& bbs, RunOptions&) {
         bbs.users.root = 9999;
         bbs.Write();
       },
       [](const TestBbs& bbs) {
         return "userlist: cannot read the user file DATA\\USER.QRD (" + bbs.data +
                "/USER.QRD): the tree's root is record 9999, but the file holds 22 records; "
                "userlist --check reports the whole file";
       }},
      {"a negative link", 2,
       [](TestBbs& bbs, RunOptions&) {
         bbs.users.records.resize(2);
         bbs.users.root = 1;
         SetInt32(bbs.users.records[0], user::left, -5);
         SetInt32(bbs.users.records[0], user::right, 0);
         bbs.Write();
       },
       [](const TestBbs& bbs) {
         return "userlist: cannot read the user file DATA\\USER.QRD (" + bbs.data +
                "/USER.QRD): record 1 (SYSOP) links left to record -5, but record numbers start "
                "at 1; userlist --check reports the whole file";
       }},
      {"a full standard output", 101,
       [](TestBbs&, RunOptions& options) { options.stdoutPath = "/dev/full"; },
       [](const TestBbs&) {
         return std::string("userlist: cannot write standard output: the disk is full");
       }},
      {"a loop in the tree", 4, [](TestBbs& bbs, RunOptions&) { MakeTwoRecordLoop(bbs); },
       [](const TestBbs& bbs) {
         return "userlist: the user file DATA\\USER.QRD (" + bbs.data +
                "/USER.QRD) is damaged: record 2 (MARGARET HOLLOWAY) links left to record 1 "
                "(SYSOP) at byte 256, which the walk has listed or is listing already (the BBS's "
                "User/Balance rebuilds the tree); userlist --check reports the whole file";
       }},
  };
  for (const Case& c : cases) {
    TestBbs bbs;
    RunOptions options;
    c.setUp(bbs, options);
    RunResult run = RunUserlist(bbs, {}, options);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(ToolLines(run.err).find("<no closing"), std::string::npos) << c.what;
    EXPECT_EQ(ExplanationLine(run.err), c.line(bbs)) << c.what;
  }
}

// Each explanation fits the case and this host: what KORVA names, a data
// folder that is the home folder, a DOS path without its drive, a standard
// output open for reading only, one record of one byte. The whole of
// standard error, and the exit code.
TEST(UserlistMessages, FitTheCaseAndTheHost) {
  struct Case {
    const char* what;
    int exitCode;
    std::vector<std::string> args;
    std::function<void(TestBbs&, RunOptions&)> setUp;
    std::function<std::string(const TestBbs&)> err;
  };
  const Case cases[] = {
      {"KORVA naming a relative folder that is not there",
       3,
       {},
       [](TestBbs& bbs, RunOptions& options) {
         options.cwd = bbs.dir.path;
         options.setEnv = {{"KORVA", "relbbs"}};
       },
       [](const TestBbs& bbs) {
         return "Could not open CONFIG File.\r\nuserlist: cannot open the configuration "
                "CONFIG.QRD: it is not in the current folder (" +
                bbs.dir.path + "), nor where KORVA points: relbbs\\CONFIG.QRD (" + bbs.dir.path +
                "/relbbs): no such folder (KORVA is taken from the current folder, " +
                bbs.dir.path + "; set it to the BBS's home folder, such as its full path)\r\n";
       }},
      {"an empty data folder, which is the home folder",
       3,
       {},
       [](TestBbs& bbs, RunOptions&) {
         bbs.config.datadir = "";
         bbs.Write();
       },
       [](const TestBbs& bbs) {
         return "Could not open CONFIG File.\r\nuserlist: cannot open the node file NODES.QRD (" +
                bbs.home +
                "/NODES.QRD): no such file; the configuration names no data folder, so the data "
                "files are looked for in the BBS's home folder\r\n";
       }},
      {"a data folder without its drive",
       3,
       {},
       [](TestBbs& bbs, RunOptions&) {
         bbs.config.datadir = "\\BBS\\DATA\\";
         bbs.Write();
       },
       [](const TestBbs& bbs) {
         return "Could not open CONFIG File.\r\nuserlist: cannot open the node file "
                "\\BBS\\DATA\\NODES.QRD (/BBS): no such folder (a path without "
                "a drive letter is taken from the host's top folder; configure its drive, as "
                "C:\\BBS\\DATA\\, and set DOSDRIVE_C to the host folder that holds drive C:); "
                "nor NODES.QRD (" +
                bbs.home + "/NODES.QRD): no such file; " + bbs.dir.path +
                " holds the data folder as drive C: would, once the configuration names the "
                "drive: run DOSDRIVE_C=" +
                bbs.dir.path + " userlist, or list its users alone: userlist --file " + bbs.data +
                "/USER.QRD\r\n";
       }},
      {"a drive whose setting names a folder that does not hold the data folder",
       3,
       {},
       [](TestBbs& bbs, RunOptions& options) {
         bbs.config.datadir = "F:\\QBBS\\DATA\\";
         bbs.Write();
         options.setEnv = {{"DOSDRIVE_F", bbs.dir.path + "/nosuch"}};
       },
       [](const TestBbs& bbs) {
         return "Could not open CONFIG File.\r\nuserlist: cannot open the node file "
                "F:\\QBBS\\DATA\\NODES.QRD (" +
                bbs.dir.path + "/nosuch/QBBS): no such folder; nor NODES.QRD (" + bbs.home +
                "/NODES.QRD): no such file; DOSDRIVE_F names " + bbs.dir.path +
                "/nosuch, which does not hold it: set DOSDRIVE_F to the folder that holds what "
                "was drive F:; a copy's user file lists on its own: userlist --file and its "
                "path\r\n";
       }},
      {"standard output open for reading only",
       6,
       {},
       [](TestBbs& bbs, RunOptions& options) {
         options.stdoutPath = bbs.home + "/CONFIG.QRD";
         options.stdoutForReading = true;
       },
       [](const TestBbs&) {
         return std::string(
             "Runtime error 6 (invalid handle) on standard output\r\nuserlist: cannot write "
             "standard output: it is open for reading only (give it a file or a pipe to write "
             "to: userlist > users.txt)\r\n");
       }},
      {"records of one byte",
       2,
       {"--scan"},
       [](TestBbs& bbs, RunOptions&) {
         std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
         bytes[2] = 1;
         bytes[3] = 0;
         WriteFileBytes(bbs.UserPath(), bytes);
       },
       [](const TestBbs& bbs) {
         return "READ Error 13 on file DATA\\USER.QRD\r\nI/O Error Code = 13\r\nuserlist: cannot "
                "read the user file DATA\\USER.QRD (" +
                bbs.data +
                "/USER.QRD): its records are 1 byte, smaller than a user record (256)\r\n";
       }},
  };
  for (const Case& c : cases) {
    TestBbs bbs;
    RunOptions options;
    c.setUp(bbs, options);
    const std::vector<std::uint8_t> nodes = ReadFileBytes(bbs.NodePath());
    RunResult run = RunUserlist(bbs, c.args, options);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(run.err, c.err(bbs)) << c.what;
    EXPECT_TRUE(ReadFileBytes(bbs.NodePath()) == nodes) << c.what;
  }
}

// A data folder named in code page 850 (0x9D, which code page 437 reads as
// ¥) whose copy here has its name in UTF-8 (ØST): the message names the
// page that finds it, and with that page the BBS is listed.
TEST(UserlistConfiguration, ADataFolderInAnotherCodePage) {
  TestBbs bbs;
  ASSERT_EQ(std::rename(bbs.data.c_str(), (bbs.home + "/ØST").c_str()), 0);
  bbs.config.datadir = "\x9DST\\";
  WriteFileBytes(bbs.home + "/CONFIG.QRD", ConfigBytes(bbs.config));
  RunResult missed = RunUserlist(bbs, {});
  EXPECT_EQ(missed.exitCode, 3);
  EXPECT_EQ(ExplanationLine(missed.err),
            "userlist: cannot open the node file ¥ST\\NODES.QRD (" + bbs.home +
                "/¥ST): no such folder (a relative data folder is taken from the folder of "
                "CONFIG.QRD; configure the one that holds the data files); nor NODES.QRD (" +
                bbs.home +
                "/NODES.QRD): no such file; the data folder is there with its name read in code "
                "page 850 (ØST\\): userlist --codepage 850");
  RunResult listed = RunUserlist(bbs, {"--codepage", "850"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, ReferenceText("sample-fixed.txt"));
}

// A user file given by a path that is a pipe (a process substitution's, a
// named pipe, /dev/stdin that is a pipe) is read to its end, as --file -
// reads one; a device is still no user file.
TEST(UserlistFile, APipeGivenByItsPathIsRead) {
  TestBbs bbs;
  const std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
  RunOptions byStandardInput;
  byStandardInput.args = {"--file", "/dev/stdin", "/d"};
  byStandardInput.input.assign(bytes.begin(), bytes.end());
  RunResult stdin = RunProgram(kUserlist, byStandardInput);
  EXPECT_EQ(stdin.exitCode, 0) << stdin.err;
  EXPECT_TRUE(stdin.out == ReferenceText("sample-delimited.txt"));
  EXPECT_EQ(stdin.err, "");
  const std::string fifo = bbs.dir.path + "/users.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  pid_t writer = fork();
  if (writer == 0) {
    int fd = open(fifo.c_str(), O_WRONLY);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      _exit(1);
    }
    _exit(0);
  }
  RunOptions named;
  named.args = {"--file", fifo, "/d"};
  RunResult read = RunProgram(kUserlist, named);
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_TRUE(read.out == ReferenceText("sample-delimited.txt"));
  EXPECT_EQ(read.err, "");
  RunOptions device;
  device.args = {"--file", "/dev/null"};
  RunResult refused = RunProgram(kUserlist, device);
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_EQ(refused.err,
            "Could not open the user file /dev/null.\r\nI/O Error Code = 5\r\nuserlist: cannot "
            "open the user file /dev/null (/dev/null): not an ordinary file (a folder or a "
            "device)\r\n");
}

// A user file given with --file that is some other file, as a user may give
// the configuration by mistake: its header is no user file's, and the
// explanation says so with the values found.
TEST(UserlistMessages, AFileThatIsNoUserFileIsNamedAsSuch) {
  TestBbs bbs;
  const std::string config = bbs.home + "/CONFIG.QRD";
  RunOptions options;
  options.args = {"--file", config};
  RunResult run = RunProgram(kUserlist, options);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  const std::vector<std::uint8_t> bytes = ReadFileBytes(config);
  const std::string recsize = std::to_string(ReadUint16LE(bytes.data() + 2));
  const std::string base = std::to_string(ReadInt32LE(bytes.data() + 4));
  EXPECT_EQ(ExplanationLine(run.err), "userlist: cannot read the user file " + config + " (" +
                                          config + "): its header gives records of " + recsize +
                                          " bytes from byte " + base +
                                          ", but a user file's records are 256 bytes from byte 24 "
                                          "or later, and this file is 6858 bytes; it may not be a "
                                          "user file; userlist --check reports the whole file");
}

// A record held for good: the line names the bytes, the file and the wait.
TEST(UserlistMessages, LockedBytesAreNamedWithTheWait) {
  TestBbs bbs;
  bbs.config.timermethod = 3;
  bbs.Write();
  Locker node(bbs.UserPath(), 12, 1, -1);
  RunResult run = RunUserlist(bbs, {});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ExplanationLine(run.err), "userlist: cannot read the user file DATA\\USER.QRD (" +
                                          bbs.data +
                                          "/USER.QRD): bytes 12-23 locked by another "
                                          "program (process " +
                                          std::to_string(node.pid) + ")");
}

TEST(UserlistConfiguration, FoundThroughKorvaOrInTheCurrentFolder) {
  TestBbs bbs;
  TempDir elsewhere;
  RunOptions viaKorva;
  viaKorva.cwd = bbs.dir.path;  // the BBS is its "bbs" subfolder; DATA\ is relative to here
  viaKorva.setEnv = {{"KORVA", "bbs"}};
  // datadir DATA\ is relative to the folder of CONFIG.QRD, wherever userlist
  // runs; the files are named with that folder in front.
  RunResult relative = RunUserlist(bbs, {}, viaKorva);
  EXPECT_EQ(relative.exitCode, 0) << relative.err;
  EXPECT_EQ(relative.out, SampleListing(bbs));
  // Another BBS's DATA folder where userlist runs is not taken for this one's.
  MakeDir(bbs.dir.path + "/DATA");
  WriteFileBytes(bbs.dir.path + "/DATA/USER.QRD", UserFileBytes(UserFileImage{}));
  EXPECT_EQ(RunUserlist(bbs, {}, viaKorva).out, SampleListing(bbs));

  // A configured data directory on drive C:, and KORVA naming the home there.
  bbs.config.datadir = "C:\\BBS\\DATA\\";
  bbs.Write();
  RunOptions drive;
  drive.cwd = elsewhere.path;
  drive.setEnv = {{"KORVA", "C:\\BBS"}, {"DOSDRIVE_C", bbs.dir.path}};
  RunResult run = RunUserlist(bbs, {}, drive);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, SampleListing(bbs));

  // Without the drive's setting, C:\ does not exist.
  drive.setEnv = {{"KORVA", "C:\\BBS"}};
  EXPECT_EQ(ToolLines(RunUserlist(bbs, {}, drive).err), "Could not open CONFIG File.\r\n");

  // A configuration in the current folder wins over KORVA.
  bbs.config.datadir = "DATA\\";
  bbs.Write();
  TestBbs other;
  other.users.root = 0;
  other.Write();
  RunOptions both;
  both.setEnv = {{"KORVA", other.home}};
  EXPECT_EQ(RunUserlist(bbs, {}, both).out, SampleListing(bbs));
}

// A path setting in quotes (cmd's set KORVA="C:\My BBS" keeps them) is taken
// without them, and a notice says so; C:NAME is NAME in the folder of drive
// C:, whose current folder is its top here.
TEST(UserlistConfiguration, PathSettingsInQuotesAndDriveRelative) {
  TestBbs bbs;
  TempDir elsewhere;
  auto notice = [](const std::string& name, const std::string& value) {
    return "userlist: " + name + " is \"" + value + "\" with its quotes; taken as " + value +
           " (cmd's set keeps quotes in the value, but not those around the whole assignment: "
           "set \"" +
           name + "=" + value + "\")\r\n";
  };
  RunOptions quoted;
  quoted.cwd = elsewhere.path;
  quoted.setEnv = {{"KORVA", "\"" + bbs.home + "\""}};
  RunResult run = RunUserlist(bbs, {}, quoted);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, SampleListing(bbs));
  EXPECT_EQ(run.err, notice("KORVA", bbs.home) + kSampleWidthNotice);

  bbs.config.datadir = "C:DATA\\";
  bbs.Write();
  RunOptions drive;
  drive.cwd = elsewhere.path;
  drive.setEnv = {{"KORVA", "C:\\"}, {"DOSDRIVE_C", "\"" + bbs.home + "\""}};
  run = RunUserlist(bbs, {}, drive);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, SampleListing(bbs));
  EXPECT_EQ(run.err, notice("DOSDRIVE_C", bbs.home) + kSampleWidthNotice);
}

TEST(UserlistConfiguration, NamesAreMatchedWithoutRegardToCase) {
  TestBbs bbs;
  bbs.config.datadir = "data\\";
  bbs.Write();
  std::rename(bbs.UserPath().c_str(), (bbs.data + "/user.qrd").c_str());
  std::rename(bbs.AliasPath().c_str(), (bbs.data + "/Alias.Qrd").c_str());
  RunResult run = RunProgram(kUserlist, [&] {
    RunOptions options;
    options.cwd = bbs.home;
    options.unsetEnv = {"KORVA"};
    return options;
  }());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, SampleListing(bbs));
}

// KORVA is taken whole, however long: a home folder of more than 60
// characters (a DOS buffer's size) is found, and a longer value is never cut
// to one that names another folder.
TEST(UserlistConfiguration, KorvaIsTakenWhole) {
  TestBbs bbs;
  std::string name(90, 'h');
  std::string home = bbs.dir.path + "/abc/" + name;
  MakeDir(bbs.dir.path + "/abc");
  MakeDir(home);
  std::rename((bbs.home + "/CONFIG.QRD").c_str(), (home + "/CONFIG.QRD").c_str());
  bbs.config.datadir = "..\\..\\bbs\\DATA\\";
  WriteFileBytes(home + "/CONFIG.QRD", ConfigBytes(bbs.config));
  RunOptions options;
  options.cwd = bbs.dir.path;
  options.setEnv = {{"KORVA", "abc/" + name}};
  RunResult run = RunUserlist(bbs, {}, options);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, SampleListing(bbs));
  // The folder below it is no home: named whole in the message.
  options.setEnv = {{"KORVA", "abc/" + name + "/ignored"}};
  run = RunUserlist(bbs, {}, options);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("nor where KORVA points: abc/" + name + "/ignored\\CONFIG.QRD"),
            std::string::npos)
      << run.err;
}

// Spaces around a path setting and one pair of quotes, double or single,
// are taken off, with a notice that says what was set and what was taken.
TEST(UserlistConfiguration, PathSettingsWithSpacesOrQuotes) {
  TestBbs bbs;
  TempDir elsewhere;
  struct Case {
    std::string korva;
    std::string notice;
  };
  const std::string home = bbs.home;
  const Case cases[] = {
      {"'" + home + "'", "userlist: KORVA is '" + home + "' with its quotes; taken as " + home +
                             " (quotes inside a setting are part of its value: set it without "
                             "them)\r\n"},
      // A shell's words here, not cmd's.
      {home + " ", "userlist: KORVA is [" + home + " ] with spaces around it; taken as " + home +
                       " (a shell keeps the spaces inside a setting's quotes: run KORVA=" + home +
                       " userlist)\r\n"},
      {" \"" + home + "\" ", "userlist: KORVA is [ \"" + home +
                                 "\" ] with quotes and spaces around it; taken as " + home +
                                 " (a shell keeps the spaces inside a setting's quotes: run "
                                 "KORVA=" +
                                 home + " userlist)\r\n"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.cwd = elsewhere.path;
    options.setEnv = {{"KORVA", c.korva}};
    RunResult run = RunUserlist(bbs, {}, options);
    EXPECT_EQ(run.exitCode, 0) << c.korva << run.err;
    EXPECT_EQ(run.out, SampleListing(bbs)) << c.korva;
    EXPECT_EQ(run.err, c.notice + kSampleWidthNotice) << c.korva;
  }
  // Spaces alone name no folder: KORVA is set, but to nothing.
  RunOptions blank;
  blank.cwd = elsewhere.path;
  blank.setEnv = {{"KORVA", "   "}};
  RunResult run = RunUserlist(bbs, {}, blank);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.err,
            "userlist: KORVA is [   ], spaces alone; it names no folder\r\n"
            "Could not open CONFIG File.\r\nuserlist: cannot open the configuration "
            "CONFIG.QRD: it is not in the current folder (" +
                elsewhere.path +
                "), and KORVA names no folder: it is empty, or spaces or quotes alone "
                "(set KORVA to the BBS's home folder)\r\n");
}

// A data folder configured without its trailing backslash has the file
// names joined to its last name, as the BBS joins them; the explanation
// says so.
TEST(UserlistConfiguration, DataFolderWithoutItsBackslash) {
  TestBbs bbs;
  bbs.config.datadir = "DATA";
  bbs.Write();
  RunResult run = RunUserlist(bbs, {});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(ToolLines(run.err), "Could not open CONFIG File.\r\n");
  EXPECT_EQ(ExplanationLine(run.err),
            "userlist: cannot open the node file DATANODES.QRD (" + bbs.home +
                "/DATANODES.QRD): no such file; nor NODES.QRD (" + bbs.home +
                "/NODES.QRD): no such file; the configured data folder DATA does not end in a "
                "backslash, so the file's name was joined to its last name (DATANODES.QRD): "
                "configure DATA\\ instead");
  // A check leaves the node file alone and fails on the user file.
  RunResult check = RunUserlist(bbs, {"--check"});
  EXPECT_EQ(check.exitCode, 3);
  EXPECT_NE(ExplanationLine(check.err).find("(DATAUSER.QRD): configure DATA\\ instead"),
            std::string::npos)
      << check.err;
}

// A configuration that is a symbolic link to nothing is named as one.
TEST(UserlistConfiguration, DanglingLinkIsNamed) {
  TestBbs bbs;
  std::remove((bbs.home + "/CONFIG.QRD").c_str());
  ASSERT_EQ(
      symlink((bbs.dir.path + "/gone/CONFIG.QRD").c_str(), (bbs.home + "/CONFIG.QRD").c_str()), 0);
  RunResult run = RunUserlist(bbs, {});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(ExplanationLine(run.err),
            "userlist: cannot open the configuration CONFIG.QRD: the CONFIG.QRD in the current "
            "folder (" +
                bbs.home + ") is a symbolic link to " + bbs.dir.path +
                "/gone/CONFIG.QRD, which does not exist, and KORVA is not set (set KORVA to the "
                "BBS's home folder)");
}

// The node file is completed with zeros up to the end of record nodecount,
// and not a byte that is there changes: a record there in part keeps its
// bytes and is completed after them, and a file that holds every record is
// neither written nor shortened. (A read-only node file: the archives'
// tests, which need a user who may not write it.)
TEST(UserlistNodeFile, CompletedWithZerosUpToNodeCount) {
  struct Case {
    const char* what;
    std::size_t sizeBefore;
    std::int16_t nodecount;
    std::int16_t nodenum;
    std::size_t sizeAfter;
  };
  const Case cases[] = {
      {"empty", 0, 4, 2, 640},       // records 0 to 4
      {"short", 128, 2, 1, 384},     // record 0 kept, 1 and 2 added
      {"partial", 200, 2, 2, 384},   // record 1 there in part: completed after byte 199
      {"partial", 700, 5, 1, 768},   // 5 whole records and 60 bytes of the sixth
      {"exact", 384, 2, 2, 384},     // every record there: not written
      {"longer", 1280, 3, 3, 1280},  // more than needed: neither shortened nor written
      {"one node", 128, 0, 0, 128},
  };
  for (const Case& c : cases) {
    TestBbs bbs;
    bbs.config.nodecount = c.nodecount;
    bbs.config.nodenum = c.nodenum;
    bbs.Write();
    std::vector<std::uint8_t> before(c.sizeBefore);
    for (std::size_t i = 0; i < before.size(); ++i)
      before[i] = static_cast<std::uint8_t>(i * 31 + 7);
    WriteFileBytes(bbs.NodePath(), before);
    RunResult run = RunUserlist(bbs, {});
    EXPECT_EQ(run.exitCode, 0) << c.what << " " << c.sizeBefore << run.err;
    std::vector<std::uint8_t> expected = before;
    expected.resize(c.sizeAfter, 0);
    EXPECT_TRUE(ReadFileBytes(bbs.NodePath()) == expected) << c.what << " " << c.sizeBefore;
  }
}

TEST(UserlistNodeFile, FoundInTheHomeFolderWhenNotInTheDataFolder) {
  TestBbs bbs;
  std::remove(bbs.NodePath().c_str());
  EXPECT_EQ(ToolLines(RunUserlist(bbs, {}).err), "Could not open CONFIG File.\r\n");
  WriteFileBytes(bbs.home + "/NODES.QRD", {});
  RunResult run = RunUserlist(bbs, {});
  EXPECT_EQ(run.out, SampleListing(bbs));
  EXPECT_EQ(ReadFileBytes(bbs.home + "/NODES.QRD").size(), 3u * 128u);
  EXPECT_FALSE(FileExists(bbs.NodePath()));
}

TEST(UserlistTree, ChainsAndSingleRecords) {
  struct Case {
    const char* what;
    int records;
    bool leftChildren;
  };
  const Case cases[] = {
      {"one record", 1, false}, {"right-only chain", 12, false}, {"left-only chain", 12, true}};
  for (const Case& c : cases) {
    TestBbs bbs;
    bbs.users.records.resize(static_cast<std::size_t>(c.records));
    LinkChain(bbs.users.records, c.leftChildren);
    bbs.users.root = 1;
    bbs.Write();
    std::vector<UserRecord> expected = bbs.users.records;
    if (c.leftChildren) std::reverse(expected.begin(), expected.end());
    RunResult run = RunUserlist(bbs, {});
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_EQ(run.out, FixedListing(expected)) << c.what;
  }
}

// Far deeper than any recursion on a 16 KiB stack could go.
TEST(UserlistTree, MillionLevelChain) {
  TestBbs bbs;
  constexpr int kLevels = 1000000;
  bbs.users.records.assign(kLevels, UserRecord{});
  for (int i = 0; i < kLevels; ++i) {
    UserRecord& record = bbs.users.records[static_cast<std::size_t>(i)];
    SetText(record, user::name, "USER " + std::to_string(i + 1));
    SetInt32(record, user::left, i + 1 < kLevels ? i + 2 : 0);
  }
  bbs.users.root = 1;
  bbs.writeAlias = false;
  bbs.Write();
  std::string listing = bbs.dir.path + "/listing.txt";
  RunOptions options;
  options.stdoutPath = listing;
  options.timeoutMs = 120000;
  RunResult run = RunUserlist(bbs, {}, options);
  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::uint8_t> out = ReadFileBytes(listing);
  ASSERT_EQ(out.size(), static_cast<std::size_t>(kLevels) * 344);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 14), "USER 1000000  ");
  EXPECT_EQ(std::string(out.end() - 344, out.end() - 344 + 8), "USER 1  ");
}

// Records named R1, R2, ... with the given links; extra records that no link
// reaches lie after them in the file.
void Link(TestBbs& bbs, int records,
          const std::vector<std::pair<std::int32_t, std::int32_t>>& lefts,
          const std::vector<std::pair<std::int32_t, std::int32_t>>& rights, int unrelated = 0) {
  bbs.users.records.assign(static_cast<std::size_t>(records + unrelated), UserRecord{});
  for (int i = 0; i < records + unrelated; ++i)
    SetText(bbs.users.records[static_cast<std::size_t>(i)], user::name,
            std::string(i < records ? "R" : "X") + std::to_string(i + 1));
  for (auto [n, link] : lefts)
    SetInt32(bbs.users.records[static_cast<std::size_t>(n - 1)], user::left, link);
  for (auto [n, link] : rights)
    SetInt32(bbs.users.records[static_cast<std::size_t>(n - 1)], user::right, link);
  bbs.users.root = 1;
  bbs.Write();
}

// The names at the start of each listed line.
std::vector<std::string> ListedNames(const std::string& out) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at + 344 <= out.size(); at += 344) {
    std::string name = out.substr(at, 25);
    names.push_back(name.substr(0, name.find(' ')));
  }
  return names;
}

TEST(UserlistTree, DamagedLinksEndInOrderWhateverElseTheFileHolds) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::int32_t, std::int32_t>> lefts, rights;  // record, link
    std::vector<std::string> listed;
    std::string message;
  };
  const Case cases[] = {
      {"left link to itself", {{1, 1}}, {}, {}, "record 1 links to record 1"},
      {"left loop", {{1, 2}, {2, 3}, {3, 1}}, {}, {}, "record 3 links to record 1"},
      {"right link into an ancestor", {{1, 2}}, {{2, 1}}, {"R2"}, "record 2 links to record 1"},
      {"right loop",
       {},
       {{1, 2}, {2, 3}, {3, 1}},
       {"R1", "R2", "R3"},
       "record 3 links to record 1"},
      {"shared subtree",
       {{1, 2}},
       {{1, 3}, {2, 3}},
       {"R2", "R3", "R1"},
       "record 1 links to record 3"},
  };
  for (const Case& c : cases) {
    for (int unrelated : {0, 1, 5}) {
      TestBbs bbs;
      Link(bbs, 3, c.lefts, c.rights, unrelated);
      RunResult run = RunUserlist(bbs, {});
      std::string where = std::string(c.what) + " with " + std::to_string(unrelated) + " more";
      EXPECT_EQ(run.exitCode, 4) << where;
      EXPECT_EQ(run.out.size() % 344, 0u) << where;
      EXPECT_EQ(ListedNames(run.out), c.listed) << where;
      EXPECT_EQ(ToolLines(run.err),
                "TREE Error: " + c.message +
                    ", which the walk has reached before, on file DATA\\USER.QRD\r\n")
          << where;
    }
  }
}

// A link that ends the listing is looked at again after a short pause (what
// was listed goes out first): where a node changed it in the meantime, the
// explanation says the tree changed while it was listed, not that the file
// is damaged. The DOS lines and the exit code stay.
TEST(UserlistTree, ALinkChangedDuringThePauseIsNoDamage) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::int32_t, std::int32_t>> rights;
    std::function<void(TestBbs&)> node;  // what a node writes meanwhile
    int exitCode;
    std::string changed;
  };
  const Case cases[] = {
      {"a loop a node breaks",
       {{2, 1}},
       [](TestBbs& bbs) {
         SetInt32(bbs.users.records[1], user::right, 0);
         bbs.Write();
       },
       4,
       "record 2 links right to record 0 now, not record 1"},
      {"a user a node adds",
       {{2, 4}},
       [](TestBbs& bbs) {
         bbs.users.records.push_back(bbs.users.records[2]);
         SetInt32(bbs.users.records.back(), user::left, 0);
         bbs.Write();
       },
       2,
       "it holds 4 records now, not 3"},
  };
  for (const Case& c : cases) {
    TestBbs bbs;
    Link(bbs, 3, {{1, 2}}, c.rights);
    bbs.config.timermethod = 2;  // the BIOS tick counter: the pause is 4 ticks
    bbs.Write();
    RunOptions options;
    options.cwd = bbs.home;
    options.unsetEnv = {"KORVA"};
    bool written = false;
    options.onOutput = [&](const RunResult& sofar) {
      if (written || sofar.out.empty()) return;
      written = true;
      c.node(bbs);
    };
    // The node changes the user file, so the run is not one that checks it
    // unchanged.
    RunResult run = RunProgram(kUserlist, options);
    EXPECT_TRUE(written) << c.what;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(ListedNames(run.out), (std::vector<std::string>{"R2"})) << c.what;
    EXPECT_EQ(ExplanationLine(run.err), "userlist: the user file DATA\\USER.QRD (" + bbs.data +
                                            "/USER.QRD) changed while it was listed: " + c.changed +
                                            " (a node was writing); run userlist again")
        << c.what;
  }
}

// Record positions are reckoned in 64 bits, so that nothing wraps round
// 4 GiB: a header whose records begin before its headers is no user file,
// and a link whose record would lie past 4 GiB (and wrap onto the headers or
// onto another record in 32 bits) is a link past the end, in the listing,
// the scan and the check alike.
TEST(UserlistTree, PositionsNeverWrap) {
  const std::string tail = "; userlist --check reports the whole file";
  TestBbs negative;
  Link(negative, 2, {}, {{1, 4}});
  std::vector<std::uint8_t> bytes = ReadFileBytes(negative.UserPath());
  WriteUint32LE(bytes.data() + 4, static_cast<std::uint32_t>(-256));
  WriteUint32LE(bytes.data() + 12, 3);
  WriteFileBytes(negative.UserPath(), bytes);
  for (const char* mode : {"/d", "--scan"}) {
    RunResult run = RunUserlist(negative, {mode});
    EXPECT_EQ(run.exitCode, 2) << mode;
    EXPECT_EQ(run.out, "") << mode;
    EXPECT_EQ(ExplanationLine(run.err),
              "userlist: cannot read the user file DATA\\USER.QRD (" + negative.data +
                  "/USER.QRD): its header gives records of 256 bytes from byte -256, but a user "
                  "file's records are 256 bytes from byte 24 or later, and this file is 768 "
                  "bytes; it may not be a user file" +
                  tail)
        << mode;
  }
  EXPECT_EQ(RunUserlist(negative, {"--check"}).exitCode, 12);

  struct Case {
    const char* what;
    std::vector<std::pair<std::int32_t, std::int32_t>> rights;  // record, link
    std::int32_t root;
    std::vector<std::string> listed;
    std::string link;
  };
  const Case cases[] = {
      // In 32 bits, 2^24 + 3 records of 256 bytes lie at record 3's place.
      {"onto another record",
       {{1, 16777216 + 3}},
       1,
       {"R2", "R1"},
       "record 1 (R1) links right to record 16777219"},
      // And 2^24 at the place of the headers.
      {"onto the headers", {}, 16777216, {}, "the tree's root is record 16777216"},
      {"onto the first record", {}, 16777217, {}, "the tree's root is record 16777217"},
  };
  for (const Case& c : cases) {
    TestBbs bbs;
    Link(bbs, 3, {{1, 2}}, c.rights);
    bbs.users.root = c.root;
    bbs.Write();
    RunResult run = RunUserlist(bbs, {});
    EXPECT_EQ(run.exitCode, 2) << c.what;
    EXPECT_EQ(ListedNames(run.out), c.listed) << c.what;
    EXPECT_EQ(ExplanationLine(run.err), "userlist: cannot read the user file DATA\\USER.QRD (" +
                                            bbs.data + "/USER.QRD): " + c.link +
                                            ", but the file holds 3 records" + tail)
        << c.what;
    RunResult check = RunUserlist(bbs, {"--check"});
    EXPECT_EQ(check.exitCode, 11) << c.what;
    std::string holder =
        c.root == 1 ? "record 1 at byte 256 (R1) links right to" : "the tree's root at byte 12 is";
    EXPECT_NE(check.out.find("bad link: " + holder + " record " +
                             std::to_string(c.root == 1 ? 16777219 : c.root) +
                             ": past the end; the file holds 3 records\n"),
              std::string::npos)
        << c.what << "\n"
        << check.out;
  }
}

}  // namespace
