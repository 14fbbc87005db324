// userlist on archives: BBS folders the user may only read, and a user file
// listed on its own with --file; and the usage and version, which open nothing.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "recfile/fields.h"
#include "tests/support/locker.h"
#include "tests/support/userlist_run.h"

namespace {

// A user who may read the BBS's files but not write them. Root may write any
// file, so a test run as root lists as the unused user 65534 with the files
// left readable; anyone else lists as themselves with the files made
// read-only.
struct Reader {
  int uid = -1;
};

Reader MakeReadOnly(const TestBbs& bbs) {
  const std::string files[] = {bbs.home + "/CONFIG.QRD", bbs.NodePath(), bbs.UserPath(),
                               bbs.AliasPath()};
  Reader reader;
  if (geteuid() == 0) {
    reader.uid = 65534;
    for (const std::string& folder : {bbs.dir.path, bbs.home, bbs.data})
      chmod(folder.c_str(), 0755);
    for (const std::string& file : files) chmod(file.c_str(), 0644);
  } else {
    for (const std::string& file : files) chmod(file.c_str(), 0444);
  }
  return reader;
}

// Whether the reader can in fact not write: a process of that user is tried.
bool CannotWrite(const Reader& reader, const std::string& file) {
  RunOptions probe;
  probe.uid = reader.uid;
  probe.args = {"-c", "test -r '" + file + "' && ! test -w '" + file + "'"};
  return RunProgram("/bin/sh", probe).exitCode == 0;
}

// The program as the reader runs it: another user than the one who built it
// may not reach the build folder (a checkout only its owner may enter), and
// runs a copy in the BBS's folder, which that user may reach.
std::string ProgramFor(const TestBbs& bbs, const Reader& reader) {
  if (reader.uid < 0) return kUserlist;
  const std::string copy = bbs.dir.path + "/userlist";
  if (!FileExists(copy)) {
    WriteFileBytes(copy, ReadFileBytes(kUserlist));
    chmod(copy.c_str(), 0755);
  }
  return copy;
}

RunResult RunAsReader(const TestBbs& bbs, const Reader& reader, std::vector<std::string> args,
                      RunOptions options = {}) {
  options.uid = reader.uid;
  return RunUserlist(bbs, std::move(args), options, ProgramFor(bbs, reader));
}

TEST(UserlistArchives, AReadOnlyBbsListsCompletely) {
  TestBbs bbs;
  Reader reader = MakeReadOnly(bbs);
  if (!CannotWrite(reader, bbs.UserPath()))
    GTEST_SKIP() << "no user here who may read but not write";
  std::vector<std::uint8_t> nodes = ReadFileBytes(bbs.NodePath());
  RunResult run = RunAsReader(bbs, reader, {"/l"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out == LegendText() + ReferenceText("sample-fixed.txt"));
  EXPECT_EQ(run.err, kSampleWidthNotice);
  EXPECT_TRUE(ReadFileBytes(bbs.NodePath()) == nodes);
}

// The node file would have to grow: that write fails at once with access
// denied, without the waits a held file would get, and nothing is written.
TEST(UserlistArchives, AReadOnlyNodeFileThatMustGrowIsAWriteError) {
  TestBbs bbs;
  bbs.config.nodecount = 5;
  bbs.Write();
  WriteFileBytes(bbs.NodePath(), NodeFileBytes(2));
  Reader reader = MakeReadOnly(bbs);
  if (!CannotWrite(reader, bbs.NodePath()))
    GTEST_SKIP() << "no user here who may read but not write";
  RunOptions options;
  options.timeoutMs = 20000;  // the waits for a held file would take a minute
  RunResult run = RunAsReader(bbs, reader, {}, options);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ToolLines(run.err), "WRITE Error 5 on file DATA\\NODES.QRD\r\nI/O Error Code = 5\r\n");
  // The message says how to list the users all the same.
  EXPECT_EQ(ExplanationLine(run.err), "userlist: cannot write the node file DATA\\NODES.QRD (" +
                                          bbs.data +
                                          "/NODES.QRD): the file or its file system is read-only; "
                                          "the node file must grow to hold a record for each "
                                          "node. To list the users without it: userlist --file " +
                                          bbs.data + "/USER.QRD");
  RunResult alone = RunAsReader(bbs, reader, {"--file", bbs.data + "/USER.QRD"}, options);
  EXPECT_EQ(alone.exitCode, 0) << alone.err;
  EXPECT_TRUE(alone.out == ReferenceText("sample-fixed.txt"));
  EXPECT_TRUE(ReadFileBytes(bbs.NodePath()) == NodeFileBytes(2));
  // The command it suggests keeps the options the user gave.
  RunResult json =
      RunAsReader(bbs, reader, {"/j", "--columns", "name,calls", "--wait", "5"}, options);
  EXPECT_EQ(json.exitCode, 2);
  std::string suggested =
      "userlist --file " + bbs.data + "/USER.QRD /j --columns name,calls --wait 5";
  EXPECT_EQ(ExplanationLine(json.err).substr(ExplanationLine(json.err).size() - suggested.size()),
            suggested);
}

// A user file this user may not read: the message says who may, and what
// to do.
TEST(UserlistArchives, AFileThisUserMayNotReadSaysWhoMay) {
  TestBbs bbs;
  Reader reader = MakeReadOnly(bbs);
  chmod(bbs.UserPath().c_str(), 0600);
  if (!CannotWrite(reader, bbs.UserPath()) && geteuid() != 0) {
    GTEST_SKIP() << "no user here who may be refused the file";
  }
  RunOptions probe;
  probe.uid = reader.uid;
  probe.args = {"-c", "test -r '" + bbs.UserPath() + "'"};
  if (RunProgram("/bin/sh", probe).exitCode == 0) GTEST_SKIP() << "this user may read any file";
  RunResult run = RunAsReader(bbs, reader, {});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ToolLines(run.err), "Could not open CONFIG File.\r\nI/O Error Code = 5\r\n");
  struct stat info;
  ASSERT_EQ(stat(bbs.UserPath().c_str(), &info), 0);
  std::string owner = getpwuid(info.st_uid) != nullptr ? getpwuid(info.st_uid)->pw_name : "";
  EXPECT_EQ(ExplanationLine(run.err), "userlist: cannot open the user file DATA\\USER.QRD (" +
                                          bbs.data +
                                          "/USER.QRD): permission denied to this user "
                                          "(the file is owned by " +
                                          owner +
                                          ", readable by its owner only); run userlist as a user "
                                          "who may read it, or ask the file's owner");
}

// The lock query works on a handle opened for reading only: a node's lock is
// waited for, and the record listed as the node left it.
TEST(UserlistArchives, AReadOnlyBbsStillWaitsForALockedRecord) {
  TestBbs bbs;
  Reader reader = MakeReadOnly(bbs);
  if (!CannotWrite(reader, bbs.UserPath()))
    GTEST_SKIP() << "no user here who may read but not write";
  UserRecord changed = bbs.users.records[3];
  SetInt32(changed, user::calls, 77777);
  RunOptions options;
  options.uid = reader.uid;
  options.cwd = bbs.home;
  options.unsetEnv = {"KORVA"};
  RunResult run = RunWhileANodeUpdates(bbs, bbs.UserPath(), 4, changed, LockKind::kOpenFile,
                                       options, ProgramFor(bbs, reader));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, FixedListing(InOrder(bbs.users)));
}

// --file: the user file alone, in a folder with nothing else, lists as it
// does through its configuration; nothing else is looked for.
TEST(UserlistFile, AUserFileOnItsOwnListsAsThroughItsConfiguration) {
  TestBbs bbs;
  TempDir bare;
  const std::string path = bare.path + "/USER.QRD";
  WriteFileBytes(path, ReadFileBytes(bbs.UserPath()));
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{"--file", path}, ReferenceText("sample-fixed.txt")},
      {{"--file=" + path, "/d", "//"}, ReferenceText("sample-delimited-slash.txt")},
      {{"/l", "--file", path}, LegendText() + ReferenceText("sample-fixed.txt")},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.args = c.args;
    options.cwd = bare.path;
    options.unsetEnv = {"KORVA"};
    RunResult run = RunProgram(kUserlist, options);
    EXPECT_EQ(run.exitCode, 0) << c.args[0] << " " << run.err;
    EXPECT_TRUE(run.out == c.expected) << c.args[0];
    EXPECT_EQ(run.err, c.args.back() == "//" ? "" : kSampleWidthNotice) << c.args[0];
  }
  EXPECT_TRUE(ReadFileBytes(path) == ReadFileBytes(bbs.UserPath()));
}

TEST(UserlistFile, MissingOrDamagedFilesFailAsUsualNamingThePathAsGiven) {
  TempDir bare;
  const std::string path = bare.path + "/USER.QRD";
  RunOptions options;
  options.cwd = bare.path;
  // No configuration is involved: the first line names the user file. A
  // folder that is not there is path not found, as DOS and Windows have it.
  struct Case {
    const char* given;
    int error;
    const char* why;
  };
  for (const Case& c :
       {Case{"USER.QRD", 2, "no such file"}, Case{"NOSUCH/USER.QRD", 3, "no such folder"}}) {
    options.args = {"--file", c.given};
    RunResult run = RunProgram(kUserlist, options);
    EXPECT_EQ(run.exitCode, 3) << c.given;
    EXPECT_EQ(ToolLines(run.err), std::string("Could not open the user file ") + c.given +
                                      ".\r\nI/O Error Code = " + std::to_string(c.error) + "\r\n");
    EXPECT_EQ(ExplanationLine(run.err), std::string("userlist: cannot open the user file ") +
                                            c.given + " (" + bare.path + "/" + c.given +
                                            "): " + c.why);
  }

  TestBbs bbs;
  std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
  bytes.resize(256 + 256 * 3 + 100);  // a link leads past the end
  WriteFileBytes(path, bytes);
  options.args = {"--file", path};
  RunResult damaged = RunProgram(kUserlist, options);
  EXPECT_EQ(damaged.exitCode, 2);
  EXPECT_EQ(
      ToolLines(damaged.err).rfind("READ Error 100 on file " + path + "\r\nI/O Error Code", 0), 0u);
  // "--file" at the end and "--file=" say the same: the path is missing, a
  // usage error.
  for (const char* given : {"--file", "--file="}) {
    options.args = {given};
    RunResult noPath = RunProgram(kUserlist, options);
    EXPECT_EQ(noPath.exitCode, 64) << given;
    EXPECT_EQ(noPath.err,
              "userlist: --file needs the path of a user file (userlist --help lists the "
              "options)\r\n")
        << given;
  }
}

TEST(UserlistFile, ALockedRecordIsWaitedFor) {
  TestBbs bbs;
  TempDir bare;
  const std::string path = bare.path + "/USER.QRD";
  WriteFileBytes(path, ReadFileBytes(bbs.UserPath()));
  UserRecord changed = bbs.users.records[5];
  SetText(changed, user::alias, "Changed While Locked");
  RunOptions options;
  options.cwd = bare.path;
  options.args = {"--file", path};
  RunResult run = RunWhileANodeUpdates(bbs, path, 6, changed, LockKind::kProcess, options);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, FixedListing(InOrder(bbs.users)));
}

// The usage and the version open no file: in a folder without a BBS they
// still answer, on standard output, with exit code 0.
TEST(UsageAndVersion, AnswerWithoutOpeningAnyFile) {
  TempDir bare;
  const std::string pickcol = PICKCOL_PATH;
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string starts;
  };
  const Case cases[] = {
      {kUserlist, {"--help"}, "Usage: userlist"},
      {kUserlist, {"-h"}, "Usage: userlist"},
      {kUserlist, {"/l", "/?"}, "Usage: userlist"},
      {kUserlist, {"--version"}, "userlist " USERLIST_VERSION "\r\n"},
      {pickcol, {"--help"}, "Usage: pickcol"},
      {pickcol, {"name", "/?"}, "Usage: pickcol"},
      {pickcol, {"--version"}, "pickcol " USERLIST_VERSION "\r\n"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.args = c.args;
    options.cwd = bare.path;
    options.unsetEnv = {"KORVA"};
    options.keepInputOpen = true;  // pickcol must not read
    options.timeoutMs = 5000;
    RunResult run = RunProgram(c.program, options);
    EXPECT_EQ(run.exitCode, 0) << c.args[0];
    EXPECT_EQ(run.out.substr(0, c.starts.size()), c.starts) << c.args[0];
    EXPECT_EQ(run.err, "") << c.args[0];
    if (c.program == kUserlist && c.args[0] == "--help") {
      EXPECT_NE(run.out.find("KORVA"), std::string::npos);
      EXPECT_NE(run.out.find("DOSDRIVE_"), std::string::npos);
      EXPECT_NE(run.out.find("man userlist"), std::string::npos);
    }
  }
}

}  // namespace
