// Running the built userlist on a test BBS, checking after every run that the
// user and alias files are unchanged byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture/bbsfiles.h"
#include "tests/support/bbsdir.h"
#include "tests/support/locker.h"
#include "tests/support/run.h"

inline const std::string kUserlist = USERLIST_PATH;

// Runs userlist in the BBS's home folder with KORVA unset unless the options
// set it.
inline RunResult RunUserlist(const TestBbs& bbs, std::vector<std::string> args,
                             RunOptions options = {}, const std::string& program = kUserlist) {
  std::vector<std::uint8_t> userBefore = ReadFileBytes(bbs.UserPath());
  std::vector<std::uint8_t> aliasBefore = ReadFileBytes(bbs.AliasPath());
  options.args = std::move(args);
  if (options.cwd.empty()) options.cwd = bbs.home;
  bool setsHome = false;
  for (const auto& [name, value] : options.setEnv) setsHome |= name == "KORVA";
  if (!setsHome) options.unsetEnv.push_back("KORVA");
  RunResult result = RunProgram(program, options);
  EXPECT_FALSE(result.timedOut);
  EXPECT_TRUE(ReadFileBytes(bbs.UserPath()) == userBefore) << "USER.QRD changed";
  EXPECT_TRUE(ReadFileBytes(bbs.AliasPath()) == aliasBefore) << "ALIAS.QRD changed";
  return result;
}

// Runs program with options while a node holds record n (the first is 1)
// of the user file at path for 1.2 s and writes changed there before it lets
// go, as a node that updates a record under its lock; the BBS's users then
// hold the change, so that InOrder(bbs.users) is what the run should list.
inline RunResult RunWhileANodeUpdates(TestBbs& bbs, const std::string& path, int n,
                                      const UserRecord& changed, LockKind kind,
                                      const RunOptions& options,
                                      const std::string& program = kUserlist) {
  std::vector<std::uint8_t> update(changed.bytes, changed.bytes + kUserRecordSize);
  Locker node(path, RecordStart(bbs.users, n), kUserRecordSize, 1200, kind, update);
  RunResult run = RunProgram(program, options);
  bbs.users.records[static_cast<std::size_t>(n - 1)] = changed;
  return run;
}

// The failure lines of a run on standard error, without the line
// that follows them and says what to do ("userlist: ..."). When that line is
// missing, or more text follows it, the text comes back marked so that a
// comparison fails and shows it.
inline std::string ToolLines(const std::string& err) {
  std::size_t last = err.rfind("userlist: ");
  bool lineStart = last != std::string::npos && (last == 0 || err[last - 1] == '\n');
  std::size_t end = lineStart ? err.find("\r\n", last) : std::string::npos;
  if (!lineStart || end == std::string::npos || end + 2 != err.size()) {
    return err + "<no closing explanation line>";
  }
  return err.substr(0, last);
}

// The explanation line alone, without its CR LF.
inline std::string ExplanationLine(const std::string& err) {
  std::size_t last = err.rfind("userlist: ");
  if (last == std::string::npos || err.size() < 2) return "";
  return err.substr(last, err.size() - 2 - last);
}

// The notice at the end of a fixed-column listing some of whose lines are
// not 342 characters wide.
inline std::string WidthNotice(int lines, int record, const std::string& name,
                               const std::string& columns) {
  return "userlist: " +
         (lines == 1 ? std::string("1 line is") : std::to_string(lines) + " lines are") +
         " not 342 characters wide, the first that of record " + std::to_string(record) + " (" +
         name + "), where " + columns +
         "; the columns after it stand elsewhere, and a cut by position (pickcol) takes wrong "
         "values from them. /d or /j keep every value apart.\r\n";
}

// Two lines of the sample's fixed listing are 343 characters: SYSOP's and
// CHLOE BEAUMONT's, whose downloads reach 100,000 KB.
inline const std::string kSampleWidthNotice =
    WidthNotice(2, 14, "CHLOE BEAUMONT", "downloads does not fit its column");

// A listing of the sample BBS beside a peer's lock that none of its reads
// touch: the whole listing as the committed reference has it, and nothing
// on standard error but the notice of its two wide lines.
inline void ExpectTheSampleListed(const TestBbs& bbs) {
  RunResult run = RunUserlist(bbs, {});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out == ReferenceText("sample-fixed.txt"));
  EXPECT_EQ(run.err, kSampleWidthNotice);
}

// A listing that meets a record a peer holds for good, on a BBS whose
// attempts do not wait (timer method 3): it fails with READ Error 33.
inline void ExpectAHeldRecordToFail(const TestBbs& bbs) {
  RunOptions options;
  options.timeoutMs = 20000;
  RunResult run = RunUserlist(bbs, {}, options);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ToolLines(run.err), "READ Error 33 on file DATA\\USER.QRD\r\nI/O Error Code = 33\r\n");
}

inline const std::string kShortReadExplanation =
    "This error usually indicates that a data file is corrupt. If the error occured\r\n"
    "on a message subboard or file area, use the CONFIG program to repair the area.\r\n"
    "If it occured on the User or Alias file, run User/Balance. If you cannot\r\n"
    "resolve the problem, try restoring the affected files from your last backup.\r\n\r\n";
