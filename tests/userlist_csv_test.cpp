// userlist --csv as a process, read back as spreadsheets and databases read
// it: Python's csv module (the values of /j, row for row), pandas (integers
// and dates) and sqlite3's import; the formula guard and its notice.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "recfile/fields.h"
#include "tests/support/userlist_run.h"

namespace {

const std::string kRoundTrip = CSV_ROUNDTRIP;

// Runs the round trip's check; skipped where what it reads with is missing.
RunResult RoundTrip(std::vector<std::string> args) {
  return RunScript(PYTHON3_PATH, kRoundTrip, std::move(args));
}

constexpr int kSkipped = 77;

struct Exports {
  TestBbs bbs;
  TempDir dir;
  std::string json;
  Exports(const std::vector<std::string>& jsonArgs) {
    MakeHostileUsers(bbs);
    RunResult run = RunUserlist(bbs, jsonArgs);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    json = dir.Save("users.jsonl", run.out);
  }
};

const std::string kGuardNotice =
    "userlist: 6 texts begin with =, +, -, @, a tab or a CR and got a ' before it, so that a "
    "spreadsheet does not run it as a formula; --no-formula-guard writes every text as stored "
    "(for a database)\r\n";

// Row for row and value for value the users of /j, in tree order or (with
// --scan) file order with the record first; with the guard on, exactly the
// texts that begin as formulas differ, by a "'", and the notice counts them.
TEST(UserlistCsv, PythonReadsTheValuesOfJson) {
  struct Case {
    std::vector<std::string> csvArgs, jsonArgs;
    int guarded;
    std::string err;
  };
  const Case cases[] = {
      {{"--csv", "--no-formula-guard"}, {"/j"}, 0, ""},
      {{"--csv"}, {"/j"}, 7, kGuardNotice},
      {{"--csv", "--scan", "--no-formula-guard"},
       {"/j", "--scan"},
       0,
       "userlist: the scan listed 1 record that holds values no user record can hold (a text "
       "longer than its field, a date or a time that is none, a code outside its table): record "
       "29; userlist --check tells more\r\n"},
      {{"--csv", "//", "/l"},
       {"/j"},
       7,
       "userlist: ignoring //: it writes the dates of fixed-column and delimited lines only\r\n"
       "userlist: ignoring /l: the legend stands above fixed-column and delimited lines only\r\n" +
           kGuardNotice},
  };
  for (const Case& c : cases) {
    Exports exports(c.jsonArgs);
    RunResult csv = RunUserlist(exports.bbs, c.csvArgs);
    EXPECT_EQ(csv.exitCode, 0) << c.csvArgs[0];
    std::string err = c.err;
    if (c.guarded) err.replace(err.find("6 texts"), 1, std::to_string(c.guarded));
    EXPECT_EQ(csv.err, err);
    std::string path = exports.dir.Save("users.csv", csv.out);
    RunResult check = RoundTrip({"python", path, exports.json, std::to_string(c.guarded)});
    EXPECT_EQ(check.exitCode, 0) << c.csvArgs.back() << "\n" << check.out << check.err;
  }
}

// The form itself: CR LF after every row, texts quoted, numbers and
// switches not, empty fields where /j has null, no byte-order mark unless
// asked for.
TEST(UserlistCsv, RowsInTheirExactForm) {
  TestBbs bbs;
  RunResult csv = RunUserlist(bbs, {"--csv"});
  ASSERT_EQ(csv.exitCode, 0);
  std::string header = csv.out.substr(0, csv.out.find("\r\n"));
  EXPECT_EQ(header.rfind("name,alias,firston,laston,lasttime,calls,", 0), 0u) << header;
  EXPECT_EQ(std::count(header.begin(), header.end(), ','), 37);
  EXPECT_EQ(csv.out.find("\r\n\r\n"), std::string::npos);
  EXPECT_EQ(csv.out.substr(csv.out.size() - 2), "\r\n");
  // ALICE NAKAMURA's row begins so in the sample.
  EXPECT_NE(csv.out.find("\r\n\"ALICE NAKAMURA\",\"Byte Queen\",\"1993-01-11\",\"1996-02-12\","
                         "\"18:59\",1530,\"Portland, OR\","),
            std::string::npos);
  RunResult bom = RunUserlist(bbs, {"--csv", "--bom"});
  EXPECT_TRUE(bom.out == "\xEF\xBB\xBF" + csv.out);
  EXPECT_EQ(bom.err, "");
}

// pandas takes the integer columns as integers and the four dates as dates;
// sqlite3's import takes the header as column names and every row.
TEST(UserlistCsv, PandasAndSqliteTakeItAsItIs) {
  Exports exports({"/j"});
  RunResult csv = RunUserlist(exports.bbs, {"--csv", "--no-formula-guard"});
  ASSERT_EQ(csv.exitCode, 0);
  std::string path = exports.dir.Save("users.csv", csv.out);
  std::vector<std::string> skipped;
  for (const char* reader : {"pandas", "sqlite"}) {
    RunResult check = RoundTrip({reader, path, exports.json});
    if (check.exitCode == kSkipped) {
      skipped.push_back(check.out);
      continue;
    }
    EXPECT_EQ(check.exitCode, 0) << reader << "\n" << check.out << check.err;
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped[0];
}

// Options that do nothing in the way they are given together are named.
TEST(UserlistCsv, OptionsThatDoNothingAreNamed) {
  TestBbs bbs;
  RunResult fixed = RunUserlist(bbs, {});
  RunResult csv = RunUserlist(bbs, {"--csv"});
  struct Case {
    std::vector<std::string> args;
    const std::string* out;
    std::string err;
  };
  const Case cases[] = {
      {{"--bom"}, &fixed.out, "userlist: ignoring --bom: it marks a CSV export (--csv)\r\n"},
      {{"--no-formula-guard"},
       &fixed.out,
       "userlist: ignoring --no-formula-guard: it applies to --csv only\r\n"},
      {{"--csv", "--no-formula-guard", "--bom"}, nullptr, ""},
  };
  for (const Case& c : cases) {
    RunResult run = RunUserlist(bbs, c.args);
    EXPECT_EQ(run.exitCode, 0);
    if (c.out == nullptr) {
      EXPECT_EQ(run.out.rfind("\xEF\xBB\xBF" + csv.out.substr(0, csv.out.find('\n')), 0), 0u);
      EXPECT_EQ(run.err, "");
      continue;
    }
    EXPECT_TRUE(run.out == *c.out) << c.args[0];
    // The sample's fixed listing ends with its notice of wider lines.
    std::string err = c.out == &fixed.out ? c.err + kSampleWidthNotice : c.err;
    EXPECT_EQ(run.err, err) << c.args[0];
  }
}

}  // namespace
