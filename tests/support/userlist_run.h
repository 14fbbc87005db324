// Running the built userlist on a test BBS, checking after every run that the
// user and alias files are unchanged byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture/bbsfiles.h"
#include "tests/support/bbsdir.h"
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

inline const std::string kShortReadExplanation =
    "This error usually indicates that a data file is corrupt. If the error occured\r\n"
    "on a message subboard or file area, use the CONFIG program to repair the area.\r\n"
    "If it occured on the User or Alias file, run User/Balance. If you cannot\r\n"
    "resolve the problem, try restoring the affected files from your last backup.\r\n\r\n";
