// The fixture programs check what they are asked for: a usage text, a clear
// refusal with a non-zero exit of a bad value, and no writing over a folder
// that holds a BBS already unless told to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/bbsdir.h"
#include "tests/support/run.h"

namespace {

// Runs the two fixture programs as separate processes, with a temporary folder as working
// directory, and judges them by exit code, output and what is left on disk. Wrong use has to end
// in exit code 2 with nothing written, and a BBS that is there already may be overwritten only
// with --force. The programs' paths come from the macros MKBBS_PATH and MKBIG_PATH.
const std::string kMkbbs = MKBBS_PATH;
const std::string kMkbig = MKBIG_PATH;

// The working directory is set for the program, so a relative name such as big lands there, where
// the caller can look for it.
RunResult RunFixture(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd) {
  RunOptions options;
  options.args = args;
  options.cwd = cwd;
  return RunProgram(program, options);
}

TEST(FixturePrograms, HelpIsAUsageTextAndWritesNothing) {
  for (const std::string& program : {kMkbbs, kMkbig}) {
    TempDir work;
    RunResult help = RunFixture(program, {"--help"}, work.path);
    EXPECT_EQ(help.exitCode, 0) << program;
    EXPECT_EQ(help.out.rfind("Usage: ", 0), 0u) << program;
    EXPECT_EQ(help.err, "");
    EXPECT_FALSE(FileExists(work.path + "/--help")) << program << " wrote a folder named --help";
    // A call without arguments counts as wrong use: the usage text goes to standard error with
    // exit code 2, where --help sends it to standard output with 0.
    RunResult none = RunFixture(program, {}, work.path);
    EXPECT_EQ(none.exitCode, 2) << program;
    EXPECT_EQ(none.err.rfind("Usage: ", 0), 0u) << program;
  }
}

TEST(FixturePrograms, BadValuesAreRefusedAndWriteNothing) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string err;
  };
  // 16777216 is one above the largest count accepted, and 12x begins with a valid number, so
  // reading just the leading digits would let it through. A case needs at least two arguments,
  // because the failure messages name args[1].
  const Case cases[] = {
      {kMkbig,
       {"big", "--records", "abc"},
       "mkbig: abc: not a number of records from 0 to 16777215\n"},
      {kMkbig,
       {"big", "--records", "-5"},
       "mkbig: -5: not a number of records from 0 to 16777215\n"},
      {kMkbig,
       {"big", "--records", "12x"},
       "mkbig: 12x: not a number of records from 0 to 16777215\n"},
      {kMkbig,
       {"big", "--records", "16777216"},
       "mkbig: 16777216: not a number of records from 0 to 16777215\n"},
      {kMkbig, {"big", "--records"}, "mkbig: --records: needs a value (see mkbig --help)\n"},
      {kMkbig,
       {"big", "--shape", "round"},
       "mkbig: round: not a shape: balanced, random or left\n"},
      {kMkbig, {"big", "--recods", "5"}, "mkbig: --recods: no such option (see mkbig --help)\n"},
      {kMkbig, {"big", "other"}, "mkbig: other: one folder only (see mkbig --help)\n"},
      {kMkbbs, {"sampel", "big"}, "mkbbs: sampel: the only kind is sample\n"},
      {kMkbbs, {"sample", "big", "--frce"}, "mkbbs: --frce: no such option (see mkbbs --help)\n"},
  };
  for (const Case& c : cases) {
    TempDir work;
    RunResult run = RunFixture(c.program, c.args, work.path);
    EXPECT_EQ(run.exitCode, 2) << c.args[1];
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(FileExists(work.path + "/big")) << c.args[1];
  }
}

TEST(FixturePrograms, AFolderThatHoldsABbsIsLeftAloneUnlessForced) {
  for (const std::string& program : {kMkbbs, kMkbig}) {
    TestBbs bbs;
    const std::vector<std::uint8_t> users = ReadFileBytes(bbs.UserPath());
    std::vector<std::string> args = {bbs.home};
    // mkbbs takes the kind before the folder, while mkbig takes the folder and then its options.
    if (program == kMkbbs) args.insert(args.begin(), "sample");
    if (program == kMkbig) args.insert(args.end(), {"--records", "10"});
    RunResult refused = RunFixture(program, args, bbs.dir.path);
    EXPECT_EQ(refused.exitCode, 2) << program;
    EXPECT_NE(refused.err.find("holds a BBS already; give --force to write over it"),
              std::string::npos)
        << refused.err;
    EXPECT_TRUE(ReadFileBytes(bbs.UserPath()) == users) << program;

    args.push_back("--force");
    RunResult forced = RunFixture(program, args, bbs.dir.path);
    EXPECT_EQ(forced.exitCode, 0) << program << forced.err;
    // With --records 10, mkbig has to write 256 bytes and then ten records of 256, 2816 in all;
    // mkbbs has to give a user file of the same size as before.
    std::size_t expected = program == kMkbig ? 256 + 10 * 256 : users.size();
    EXPECT_EQ(ReadFileBytes(bbs.UserPath()).size(), expected) << program;
  }
}

}  // namespace
