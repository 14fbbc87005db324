// The sysop's questions in one command (--where, --limit, --count, --today)
// against a database: a BBS of random users exported with --sql into
// sqlite3, where the same question in SQL must pick the same users in the
// same order; and the expressions a reader gets wrong, refused in three
// lines with exit code 64 before any file is touched.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "tests/support/samba.h"
#include "tests/support/userlist_run.h"
#include "userfile/schema.h"

namespace {

const Column& ColumnNamed(std::string_view name) {
  for (const Column& c : kColumns) {
    if (c.name == name) return c;
  }
  return kColumns[0];
}

// 2,400 users of random values: ASCII names and texts, dates of the
// calendar and dates of none (month 13, day 0, February 30, all zeros),
// times out of range, codes outside their tables, negative numbers.
void MakeRandomUsers(TestBbs& bbs) {
  std::mt19937 random(20270103);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const kFirst[] = {"ANNA", "BOB", "CARL", "DORA", "ERIK", "FAY", "GUS", "HELGA"};
  const char* const kLast[] = {"SON", "BERG", "MAN", "STROM", "LEE", "NAKAMURA", "O'HARA"};
  std::vector<UserRecord> records(2400);
  for (std::size_t i = 0; i < records.size(); ++i) {
    UserRecord& r = records[i];
    for (const Column& c : kColumns) {
      switch (c.kind) {
        case ColumnKind::kText: {
          std::string text = kFirst[pick(8)];
          text.append(" ").append(kLast[pick(7)]);
          if (c.name == "name") text.append(" ").append(std::to_string(i));
          // Aliases that differ in case and in spaces at either end only.
          if (c.name == "alias" && pick(3) == 0) {
            for (char& ch : text)
              ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
          }
          if (c.name == "alias" && pick(4) == 0) text.insert(0, 1, ' ').push_back(' ');
          if (text.size() > c.maxLength) text.resize(c.maxLength);
          SetColumnText(r, c, text);
          break;
        }
        case ColumnKind::kDate: {
          const int kind = pick(10);
          RecordDate date{static_cast<std::uint8_t>(85 + pick(15)),
                          static_cast<std::uint8_t>(1 + pick(12)),
                          static_cast<std::uint8_t>(1 + pick(28))};
          if (kind == 0) date = RecordDate{0, 0, 0};
          if (kind == 1) date.month = 13;
          if (kind == 2) date = RecordDate{96, 2, 30};
          SetColumnDate(r, c, date);
          break;
        }
        case ColumnKind::kTime:
          SetColumnTime(
              r, c,
              RecordTime{static_cast<std::uint8_t>(pick(26)), static_cast<std::uint8_t>(pick(60))});
          break;
        case ColumnKind::kNumber:
          SetColumnNumber(r, c, c.bytes == 1 ? pick(256) : pick(4000) - 1000);
          break;
        case ColumnKind::kFlags:
          SetColumnFlags(r, c, FlagSet{static_cast<std::uint32_t>(random()) & 0x1FFFFFEu});
          break;
        case ColumnKind::kSwitch:
          SetColumnSwitch(r, c, pick(2) == 1);
          break;
        case ColumnKind::kLetter:
        case ColumnKind::kName: {
          const std::size_t known =
              c.kind == ColumnKind::kLetter ? c.letters.size() : c.names.size();
          SetColumnCode(r, c, static_cast<std::uint8_t>(pick(static_cast<int>(known) + 2)));
          break;
        }
      }
    }
  }
  bbs.users.records = records;
  bbs.users.root = LinkByName(bbs.users.records);
  bbs.Write();
}

// The users who share their alias with another, without regard to case or
// to spaces at either end, grouped in the order of each group's first.
#define ALIAS_OF(t) "lower(trim(" t ".alias))"
const char kSharedAliasWhere[] =
    "(SELECT count(*) FROM users v WHERE " ALIAS_OF("v") " = " ALIAS_OF("users") ") > 1";
const char kFirstOfAlias[] =
    "(SELECT min(rowid) FROM users w WHERE " ALIAS_OF("w") " = " ALIAS_OF("users") ")";
const std::string kSharedAlias =
    "WHERE " + std::string(kSharedAliasWhere) + " ORDER BY " + kFirstOfAlias + ",";

struct Question {
  std::vector<std::string> options;  // of userlist, beside --today 1996-02-14
  std::string sql;                   // the same question's WHERE, or nothing
  std::string limit = {};            // its LIMIT, or nothing
};

const Question kQuestions[] = {
    {{"--where", "calls > 500"}, "WHERE calls > 500"},
    {{"--where", "calls <= -3"}, "WHERE calls <= -3"},
    {{"--where", "laston < 1996-01-01"}, "WHERE laston < '1996-01-01'"},
    {{"--where", "not laston < 1996-01-01"}, "WHERE NOT (laston < '1996-01-01')"},
    {{"--where", "laston is null"}, "WHERE laston IS NULL"},
    {{"--where", "firston is not null and expiredate >= 1997-06-30"},
     "WHERE firston IS NOT NULL AND expiredate >= '1997-06-30'"},
    {{"--where", "laston > today - 365"}, "WHERE laston > '1995-02-14'"},
    {{"--where", "LASTON <= TODAY + 10 And Not nosubprompt = TRUE"},
     "WHERE laston <= '1996-02-24' AND NOT (nosubprompt = TRUE)"},
    {{"--where", "lasttime >= 12:30"}, "WHERE lasttime >= '12:30'"},
    {{"--where", "name ~ 'anna*'"}, "WHERE name LIKE 'anna%'"},
    {{"--where", "alias ~ '*o?hara'"}, "WHERE alias LIKE '%o_hara'"},
    {{"--where", "location = \"CARL LEE\" or location = 'DORA SON'"},
     "WHERE location = 'CARL LEE' OR location = 'DORA SON'"},
    {{"--where", "name < 'C'"}, "WHERE name < 'C'"},
    {{"--where", "help != 'Novice'"}, "WHERE help != 'Novice'"},
    {{"--where", "(msglevel >= 100 or filelevel < 20) and not (ratio = 5)"},
     "WHERE (msglevel >= 100 OR filelevel < 20) AND NOT (ratio = 5)"},
    {{"--where", "not (laston < 1996-01-01 or calls > 100)"},
     "WHERE NOT (laston < '1996-01-01' OR calls > 100)"},
    {{"--where", "calls > 500", "--limit", "7"}, "WHERE calls > 500", "7"},
    {{"--limit", "0"}, "", "0"},
    {{"--sort", "-calls,name"}, "ORDER BY calls DESC, name,"},
    {{"--sort", "laston"}, "ORDER BY laston,"},
    {{"--sort", "-laston", "--limit", "50"}, "ORDER BY laston DESC,", "50"},
    {{"--sort", "location,-lasttime", "--where", "msglevel < 100"},
     "WHERE msglevel < 100 ORDER BY location, lasttime DESC,"},
    {{"--sort", "nosubprompt,help"}, "ORDER BY nosubprompt, help,"},
    {{"--duplicates", "alias"}, kSharedAlias},
    {{"--duplicates", "alias", "--where", "calls > 0", "--limit", "30"},
     // --where first: the users shared among those it keeps.
     "WHERE calls > 0 AND (SELECT count(*) FROM users v WHERE v.calls > 0 AND " ALIAS_OF(
         "v") " = " ALIAS_OF("users") ") > 1 ORDER BY (SELECT min(rowid) FROM users w WHERE "
                                      "w.calls > 0 "
                                      "AND " ALIAS_OF("w") " = " ALIAS_OF("users") "),",
     "30"},
    {{"--duplicates", "laston,msglevel"},
     "WHERE laston IS NOT NULL AND (SELECT count(*) FROM users v WHERE v.laston = users.laston "
     "AND v.msglevel = users.msglevel) > 1 ORDER BY (SELECT min(rowid) FROM users w WHERE "
     "w.laston = users.laston AND w.msglevel = users.msglevel),"},
};

// The names of the users that a SELECT of the database picks, one a line.
std::string Picked(const std::string& database, const std::string& query) {
  RunOptions sqlite;
  sqlite.args = {database, "SELECT name FROM users " + query};
  RunResult run = RunProgram("/usr/bin/sqlite3", sqlite);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run.out;
}

// Each question in one command picks the users its SQL picks, in the same
// order; with --count, as many as count(*) counts. Loaded from the command's
// own --sql output, so the names compare as the database holds them.
TEST(UserlistWhere, EachQuestionPicksWhatTheDatabasePicks) {
  if (!OnPath("sqlite3")) GTEST_SKIP() << "sqlite3 is not installed";
  TestBbs bbs;
  MakeRandomUsers(bbs);
  TempDir dir;
  const std::string database = dir.path + "/users.db";
  RunResult all = RunUserlist(bbs, {"--sql"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  RunOptions load;
  load.args = {"-c", "sqlite3 " + database + " < " + dir.Save("all.sql", all.out)};
  ASSERT_EQ(RunProgram("/bin/sh", load).exitCode, 0);
  int questionsPickingSome = 0;
  for (const Question& question : kQuestions) {
    std::vector<std::string> args = question.options;
    args.insert(args.end(), {"--today", "1996-02-14", "--sql", "--columns", "name"});
    RunResult picked = RunUserlist(bbs, args);
    ASSERT_EQ(picked.exitCode, 0) << question.sql << ": " << picked.err;
    const std::string part = dir.path + "/part.db";
    std::remove(part.c_str());
    load.args = {"-c", "sqlite3 " + part + " < " + dir.Save("part.sql", picked.out)};
    ASSERT_EQ(RunProgram("/bin/sh", load).exitCode, 0) << question.sql;
    // A question's ORDER BY ends with a comma, for the tree's order after it.
    const bool orders = !question.sql.empty() && question.sql.back() == ',';
    const std::string expected =
        Picked(database, question.sql + (orders ? " rowid" : " ORDER BY rowid") +
                             (question.limit.empty() ? "" : " LIMIT " + question.limit));
    EXPECT_EQ(Picked(part, "ORDER BY rowid"), expected) << question.sql;
    questionsPickingSome += !expected.empty();
    if (!question.limit.empty()) continue;
    std::vector<std::string> counted = question.options;
    counted.insert(counted.end(), {"--today", "1996-02-14", "--count"});
    RunResult count = RunUserlist(bbs, counted);
    RunOptions sqlite;
    sqlite.args = {database, "SELECT count(*) FROM (SELECT rowid FROM users " + question.sql +
                                 (orders ? " rowid" : "") + ")"};
    EXPECT_EQ(count.out, RunProgram("/usr/bin/sqlite3", sqlite).out) << question.sql;
  }
  EXPECT_GE(questionsPickingSome, 15) << "the random users answer most questions with some";
}

// Unicode's case folding in ~, and texts compared by their decoded
// characters: the database has no folding beyond ASCII, so these are a
// table of their own, over the sample with two names in code page 850.
TEST(UserlistWhere, PatternsFoldTheCaseOfEveryLetter) {
  TestBbs bbs;
  SetText(bbs.users.records[0], user::name,
          "\x8E"
          "RNI \x99STRAND");                                        // ÄRNI ÖSTRAND in 437
  SetText(bbs.users.records[1], user::name, "\x84rni \x94strand");  // ärni östrand
  bbs.users.root = LinkByName(bbs.users.records);
  bbs.Write();
  struct Case {
    std::string expression;
    int users;
  };
  const Case kCases[] = {
      {"name ~ 'ärni*'", 2},        {"name ~ 'ÄRNI ÖSTRAND'", 2},
      {"name = 'ärni östrand'", 1}, {"name ~ '*strand'", 2},
      {"name ~ '?rni*'", 2},        {"name > 'Z'", 2},  // Ä and ä stand after every ASCII letter
  };
  for (const Case& c : kCases) {
    RunResult run = RunUserlist(bbs, {"--where", c.expression, "--count"});
    EXPECT_EQ(run.exitCode, 0) << c.expression << ": " << run.err;
    EXPECT_EQ(run.out, std::to_string(c.users) + "\n") << c.expression;
  }
}

// A template's lines: values as /j gives them, widths in characters, either
// alignment, the user's number in the output, braces, null as nothing, a
// control byte as its glyph so that no value splits a line, UTF-8, and the
// host's line ends.
TEST(UserlistFormat, TemplatesWriteTheValuesAsJsonLinesGiveThem) {
  TestBbs bbs;
  bbs.users.records.assign(2, UserRecord{});
  UserRecord& first = bbs.users.records[0];
  SetText(first, user::name, "\x8ERNI");  // ÄRNI in code page 437
  SetText(first, user::alias, "A\nB\x1B");
  SetColumnNumber(first, ColumnNamed("calls"), 42);
  SetColumnDate(first, ColumnNamed("firston"), RecordDate{95, 7, 4});
  SetColumnDate(first, ColumnNamed("laston"), RecordDate{96, 2, 30});  // no date
  UserRecord& second = bbs.users.records[1];
  SetText(second, user::name, "BOB");  // before ÄRNI in the tree's order of bytes
  bbs.users.root = LinkByName(bbs.users.records);
  bbs.Write();
  struct Case {
    const char* format;
    const char* lines;
  };
  const Case kCases[] = {
      {"{name}", "BOB\nÄRNI\n"},
      {"{#}. {name:6}|", "1. BOB   |\n2. ÄRNI  |\n"},
      {"{calls:>5}|{name:>2}", "    0|BO\n   42|ÄR\n"},
      {"{calls:1}|{firston:3}|", "0|   |\n42|1995-07-04|\n"},  // a number or a date never cut
      {"{firston}/{laston}/{nosubprompt}", "//false\n1995-07-04//false\n"},
      {"{{{NAME}}} }}{{", "{BOB} }{\n{ÄRNI} }{\n"},
      {"{alias}", "\nA◙B←\n"},
      {"", "\n\n"},
  };
  for (const Case& c : kCases) {
    RunResult run = RunUserlist(bbs, {"--format", c.format});
    EXPECT_EQ(run.exitCode, 0) << c.format << ": " << run.err;
    EXPECT_EQ(run.out, c.lines) << c.format;
  }
  RunResult counted = RunUserlist(bbs, {"--format", "{name}", "--count"});
  EXPECT_EQ(counted.out, "2\n");
  EXPECT_NE(counted.err.find("ignoring --format"), std::string::npos) << counted.err;
}

// What a reader gets wrong, refused before any file is touched (the BBS
// here has none), in three lines: what is wrong, the expression, a caret.
TEST(UserlistWhere, MalformedQuestionsAreRefusedWithACaret) {
  struct Case {
    std::vector<std::string> args;
    std::string first;
    std::string caret;  // the expression's line and the caret's, as shown
  };
  const Case kCases[] = {
      {{"--where", "nmae = 'BOB'"},
       "no column is named nmae; the nearest is name",
       "  nmae = 'BOB'\n  ^\n"},
      {{"--where", "calls > 'many'"},
       "expected a whole number for calls",
       "  calls > 'many'\n          ^\n"},
      {{"--where", "laston < 1996-02-30"},
       "1996-02-30 is no day of the calendar",
       "  laston < 1996-02-30\n           ^\n"},
      {{"--where", "laston < 96-02-01"},
       "expected a date YYYY-MM-DD, or today, today - N or today + N for laston",
       "  laston < 96-02-01\n           ^\n"},
      {{"--where", "lasttime = 25:00"},
       "25:00 is no time of day",
       "  lasttime = 25:00\n             ^\n"},
      {{"--where", "calls > 5 and"},
       "expected a column name, and the expression ends",
       "  calls > 5 and\n               ^\n"},
      {{"--where", "(calls > 5"},
       "expected ) to close the ( at character 1",
       "  (calls > 5\n            ^\n"},
      {{"--where", "calls is null"},
       "calls is never null; the columns that can be are firston, laston, lasttime, "
       "lastmaildate, netaddrtype, inproto, logmail, help, ansimode, expiredate, listformat and "
       "msgpause",
       "  calls is null\n        ^\n"},
      {{"--where", "calls ~ '5*'"},
       "~ matches texts; calls holds whole numbers",
       "  calls ~ '5*'\n        ^\n"},
      {{"--where", "name = 'BOB"}, "this text has no closing '", "  name = 'BOB\n         ^\n"},
      {{"--where", "name == 'BOB'"}, "== is written = here", "  name == 'BOB'\n       ^\n"},
      {{"--where", "calls > 5 calls"},
       "expected and, or, or the end of the expression",
       "  calls > 5 calls\n            ^\n"},
      {{"--where", "nosubprompt = yes"},
       "expected true or false for nosubprompt",
       "  nosubprompt = yes\n                ^\n"},
      {{"--where", "laston > today - x"},
       "expected a number of days after today -",
       "  laston > today - x\n                   ^\n"},
      {{"--where", "nämé = 1"}, "no column is named nämé", "  nämé = 1\n  ^\n"},
      {{"--where", "calls == 10"}, "== is written = here", "  calls == 10\n        ^\n"},
      {{"--where", "calls > 1.5"},
       "expected a whole number for calls",
       "  calls > 1.5\n          ^\n"},
      {{"--where", "downloads > uploads"},
       "a column is compared with a value, not with another column (uploads)",
       "  downloads > uploads\n              ^\n"},
      {{"--format", "{nmae:10}"},
       "no column is named nmae; the nearest is name",
       "  {nmae:10}\n   ^\n"},
      {{"--format", "{name:x}"},
       "expected a width of 1 to 999 characters, or > and one",
       "  {name:x}\n        ^\n"},
      {{"--format", "{name"},
       "this { opens a field that no } closes: write {{ for a brace",
       "  {name\n  ^\n"},
      {{"--format", "a}b"}, "a } that closes no field: write }} for a brace", "  a}b\n   ^\n"},
  };
  TempDir empty;
  for (const Case& c : kCases) {
    RunOptions options;
    options.cwd = empty.path;
    options.unsetEnv = {"KORVA"};
    options.args = c.args;
    RunResult run = RunProgram(USERLIST_PATH, options);
    EXPECT_EQ(run.exitCode, 64) << c.args[1];
    EXPECT_EQ(run.out, "") << c.args[1];
    EXPECT_EQ(run.err,
              "userlist: " + c.args[0] + ": " + c.first + "\r\n" +
                  c.caret.substr(0, c.caret.find('\n')) + "\r\n" +
                  c.caret.substr(c.caret.find('\n') + 1, c.caret.size() - c.caret.find('\n') - 2) +
                  "\r\n")
        << c.args[1];
  }
  // The options' own values, and the check, which writes no users.
  const std::vector<std::vector<std::string>> kRefused = {{"--limit", "-1"},
                                                          {"--limit", "ten"},
                                                          {"--today", "1996-02-30"},
                                                          {"--check", "--count"},
                                                          {"--check", "--where", "calls > 1"}};
  for (const std::vector<std::string>& args : kRefused) {
    RunOptions options;
    options.cwd = empty.path;
    options.unsetEnv = {"KORVA"};
    options.args = args;
    RunResult run = RunProgram(USERLIST_PATH, options);
    EXPECT_EQ(run.exitCode, 64) << args[0] << " " << args[1];
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
