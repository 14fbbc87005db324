// userlist --sql as a process, loaded by the databases it is for: the
// sqlite3 shell, Python's sqlite3 module and a PostgreSQL server of the
// test's own; every value read back is /j's, the typed questions give /j's
// answers, the README's recipes answer as /j does; --table and --columns,
// and a run that fails before its end, which leaves the table as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/postgres.h"
#include "tests/support/samba.h"
#include "tests/support/userlist_run.h"

namespace {

const std::string kRoundTrip = SQL_ROUNDTRIP;
constexpr int kSkipped = 77;

RunResult RoundTrip(std::vector<std::string> args) {
  return RunScript(PYTHON3_PATH, kRoundTrip, std::move(args), 120000);
}

// The script and /j of the same users with the same options, saved.
struct Exported {
  std::string script;
  std::string json;
};
Exported Export(const TestBbs& bbs, const TempDir& dir, const std::vector<std::string>& args,
                const std::string& name) {
  std::vector<std::string> sql = {"--sql"};
  std::vector<std::string> json = {"/j"};
  for (const std::string& arg : args) {
    sql.push_back(arg);
    if (arg.rfind("--table", 0) != 0) json.push_back(arg);
  }
  RunResult script = RunUserlist(bbs, sql);
  RunResult objects = RunUserlist(bbs, json);
  EXPECT_EQ(script.exitCode, 0) << script.err;
  EXPECT_EQ(objects.exitCode, 0) << objects.err;
  return {dir.Save(name + ".sql", script.out), dir.Save(name + ".jsonl", objects.out)};
}

// The forms of the export the tests load.
const std::vector<std::vector<std::string>> kForms = {
    {},
    {"--scan"},
    {"--columns", "laston,name,calls,nosubprompt", "--table", "nightly"},
};

std::string TableOf(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--table") return args[i + 1];
  }
  return "users";
}

// The sqlite3 shell and Python's module load the script of the sample and
// of hostile users, and read back /j's values; the typed questions give /j's
// answers.
TEST(UserlistSql, SqliteLoadsWhatJsonSays) {
  TestBbs sample;
  TestBbs hostile;
  MakeHostileUsers(hostile);
  TempDir dir;
  std::vector<std::string> skipped;
  int n = 0;
  for (const TestBbs* bbs : {&sample, &hostile}) {
    for (const std::vector<std::string>& args : kForms) {
      Exported exported = Export(*bbs, dir, args, "export" + std::to_string(n++));
      for (const char* loader : {"sqlite-shell", "sqlite-module"}) {
        RunResult check = RoundTrip({loader, exported.script, exported.json, TableOf(args)});
        if (check.exitCode == kSkipped) {
          skipped.push_back(check.out);
          continue;
        }
        EXPECT_EQ(check.exitCode, 0) << loader << " " << (args.empty() ? "" : args[0]) << "\n"
                                     << check.out << check.err;
      }
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped[0];
}

// A PostgreSQL server of the test's own loads the same scripts unchanged,
// with psql -v ON_ERROR_STOP=1, and gives back /j's values and answers.
TEST(UserlistSql, PostgresqlLoadsTheSameScripts) {
  REQUIRE_POSTGRESQL();
  TempDir dir;
  MakeDir(dir.path + "/pg");
  PostgresServer server(dir.path + "/pg");
  ASSERT_TRUE(server.ready) << server.log;
  TestBbs sample;
  TestBbs hostile;
  MakeHostileUsers(hostile);
  int n = 0;
  for (const TestBbs* bbs : {&sample, &hostile}) {
    for (const std::vector<std::string>& args : kForms) {
      Exported exported = Export(*bbs, dir, args, "export" + std::to_string(n++));
      RunResult check = RoundTrip({"postgres", exported.script, exported.json, TableOf(args),
                                   PostgresBin() + "/psql", server.socketDir,
                                   std::to_string(server.port), server.user});
      EXPECT_EQ(check.exitCode, 0) << (args.empty() ? "" : args[0]) << "\n"
                                   << check.out << check.err;
    }
  }
}

// The README's recipes, run as it writes them in the sample's folder, give
// the answers /j gives to the same questions.
TEST(UserlistSql, TheReadmeRecipesAnswerAsJsonDoes) {
  TestBbs bbs;
  RunResult check = RoundTrip({"recipes", README_PATH, bbs.home, kUserlist});
  if (check.exitCode == kSkipped) GTEST_SKIP() << check.out;
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

// The script itself: one transaction, the table dropped and made anew with
// a type a column, rows of a few hundred a statement, and COMMIT last.
TEST(UserlistSql, TheScriptInItsExactForm) {
  TestBbs bbs;
  bbs.users.records.clear();
  for (std::uint32_t i = 0; i < 501; ++i) bbs.users.records.push_back(GeneratedUser(i));
  bbs.users.root = LinkByName(bbs.users.records);
  bbs.Write();
  RunResult run = RunUserlist(bbs, {"--sql", "--columns", "calls,firston,lasttime,pref,help"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind("BEGIN;\nDROP TABLE IF EXISTS users;\nCREATE TABLE users (\n"
                          "  calls INTEGER,\n  firston DATE,\n  lasttime TIME,\n  pref TEXT,\n"
                          "  help TEXT\n);\nINSERT INTO users VALUES\n(",
                          0),
            0u)
      << run.out.substr(0, 300);
  std::size_t statements = 0;
  for (std::size_t at = run.out.find("INSERT INTO"); at != std::string::npos;
       at = run.out.find("INSERT INTO", at + 1)) {
    ++statements;
  }
  EXPECT_EQ(statements, 3u) << "250, 250 and 1 rows";
  EXPECT_EQ(run.out.substr(run.out.size() - 11), ");\nCOMMIT;\n");
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
}

// A run that fails before its end writes no COMMIT: the database that loads
// what it wrote keeps last night's table. What it wrote ends with a whole
// line, as every listing that fails does.
TEST(UserlistSql, AFailedRunLeavesTheTableAsItWas) {
  if (!OnPath("sqlite3")) GTEST_SKIP() << "sqlite3 is not installed";
  TestBbs bbs;
  TempDir dir;
  std::string database = dir.path + "/users.db";
  RunResult whole = RunUserlist(bbs, {"--sql"});
  ASSERT_EQ(whole.exitCode, 0);
  RunOptions load;
  load.args = {"-c", "sqlite3 " + database + " < " + dir.Save("whole.sql", whole.out)};
  ASSERT_EQ(RunProgram("/bin/sh", load).exitCode, 0);
  // The user file's last record cut in half: the walk fails when it reaches it.
  std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
  bytes.resize(bytes.size() - 128);
  WriteFileBytes(bbs.UserPath(), bytes);
  RunResult cut = RunUserlist(bbs, {"--sql"});
  EXPECT_NE(cut.exitCode, 0);
  EXPECT_EQ(cut.out.find("COMMIT"), std::string::npos);
  EXPECT_NE(cut.out.find("INSERT INTO users"), std::string::npos) << "it failed before any row";
  // Its rows are whole lines, the last one too; no statement is closed.
  ASSERT_FALSE(cut.out.empty());
  EXPECT_EQ(cut.out.back(), '\n');
  EXPECT_NE(cut.out.substr(cut.out.size() - 3), ");\n");
  load.args = {"-c", "sqlite3 " + database + " < " + dir.Save("cut.sql", cut.out) + "; sqlite3 " +
                         database + " 'SELECT count(*) FROM users'"};
  RunResult count = RunProgram("/bin/sh", load);
  EXPECT_EQ(count.out, std::to_string(bbs.users.records.size()) + "\n") << count.err;
}

// Table names and column lists that SQL or the schema would not take are
// refused before any file is opened, with the nearest column name; options
// that do nothing in the way they are given are named.
TEST(UserlistSql, RefusedAndIdleOptions) {
  TestBbs bbs;
  struct Case {
    std::vector<std::string> args;
    std::string err;  // what the line says after "userlist: " and the argument
  };
  const std::string tableIs =
      ": the value must be a table name: a letter or _, then letters, digits or _ (at most 63), "
      "and no SQL keyword (userlist --help lists the options)\r\n";
  const std::string reserved =
      "; SQLite keeps the names that begin with sqlite_ for itself, and PostgreSQL those that "
      "begin with pg_ for its catalogs (userlist --help lists the options)\r\n";
  const std::string columnsIs =
      ": the value must be column names, separated by commas (pickcol /list names them); ";
  const Case refused[] = {
      {{"--sql", "--table", "user"}, "--table user" + tableIs},
      {{"--sql", "--table=9lives"}, "--table=9lives" + tableIs},
      {{"--sql", "--table", "users;DROP"}, "--table users;DROP" + tableIs},
      {{"--sql", "--table", std::string(64, 'a')}, "--table " + std::string(64, 'a') + tableIs},
      {{"--sql", "--table", "sqlite_master"},
       "--table sqlite_master" + tableIs.substr(0, tableIs.find(" (userlist")) + reserved},
      {{"--sql", "--table=PG_Class"},
       "--table=PG_Class" + tableIs.substr(0, tableIs.find(" (userlist")) + reserved},
      {{"/j", "--columns", "name,nmae"},
       "--columns name,nmae" + columnsIs +
           "no column is named \"nmae\" (the nearest: name) (userlist --help lists the "
           "options)\r\n"},
      {{"--csv", "--columns", "calls,CALLS"},
       "--columns calls,CALLS" + columnsIs +
           "\"CALLS\" is named twice (userlist --help lists the options)\r\n"},
      {{"--sql", "--columns", "name,,calls"},
       "--columns name,,calls" + columnsIs +
           "a name is missing between its commas (userlist --help lists the options)\r\n"},
      {{"--sql", "/j"}, ""},
      {{"--sql", "--csv"}, ""},
      {{"--sql", "--check"}, ""},
      {{"--sql", "/d"}, ""},
  };
  for (const Case& c : refused) {
    RunResult run = RunUserlist(bbs, c.args);
    EXPECT_EQ(run.exitCode, 64) << c.args[1];
    EXPECT_EQ(run.out, "");
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, "userlist: " + c.err);
    }
  }
  RunResult fixed = RunUserlist(bbs, {});
  const Case idle[] = {
      {{"--table", "nightly"}, "ignoring --table: it names the table of an SQL script (--sql)\r\n"},
      {{"--columns", "name"},
       "ignoring --columns: it picks the columns of /j, --csv and --sql; pickcol cuts "
       "fixed-column lines\r\n"},
  };
  for (const Case& c : idle) {
    RunResult run = RunUserlist(bbs, c.args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out == fixed.out);
    EXPECT_EQ(run.err, "userlist: " + c.err + kSampleWidthNotice);
  }
}

// --columns picks the same columns, in the order named and in any case, out
// of /j's objects and the CSV's rows, and a scan's record number stays first.
TEST(UserlistSql, ColumnsOfJsonAndCsv) {
  TestBbs bbs;
  RunResult json = RunUserlist(bbs, {"/j", "--columns", "Calls,name"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(json.out.substr(0, json.out.find('\n')),
            "{\"calls\":1530,\"name\":\"ALICE NAKAMURA\"}");
  RunResult scan = RunUserlist(bbs, {"/j", "--scan", "--columns", "name"});
  EXPECT_EQ(scan.out.substr(0, scan.out.find('\n')), "{\"record\":1,\"name\":\"SYSOP\"}");
  RunResult csv = RunUserlist(bbs, {"--csv", "--columns", "calls,name,laston"});
  EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n", csv.out.find("\r\n") + 2)),
            "calls,name,laston\r\n1530,\"ALICE NAKAMURA\",\"1996-02-12\"");
  RunResult csvScan = RunUserlist(bbs, {"--csv", "--scan", "--columns", "name"});
  EXPECT_EQ(csvScan.out.substr(0, csvScan.out.find("\r\n", csvScan.out.find("\r\n") + 2)),
            "record,name\r\n1,\"SYSOP\"");
}

}  // namespace
