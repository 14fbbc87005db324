// userlist.exe and pickcol.exe under wine: the same bytes, lines and exit
// codes as on Linux, native DOS paths, a Windows node's deny-write open, and
// the waits for a locked region through the fault-injecting build, since
// wine does not enforce byte-range locks on reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "recfile/fields.h"
#include "tests/support/faultwalk.h"
#include "tests/support/terminal.h"
#include "tests/support/userlist_run.h"

namespace {

const std::string kWine = WINE_PATH;
const std::string kUserlistExe = USERLIST_EXE;
const std::string kFaultsExe = USERLIST_FAULTS_EXE;
const std::string kPickcolExe = PICKCOL_EXE;
const std::string kHoldOpenExe = HOLDOPEN_EXE;
const std::string kLockNodeExe = LOCKNODE_EXE;

// Skips when wine or the programs are missing on a developer's machine; in
// CI they must be there.
#define REQUIRE_WINE()                                                                    \
  do {                                                                                    \
    if (kWine.empty() || !FileExists(kWine) || !FileExists(kUserlistExe)) {               \
      if (std::getenv("CI") != nullptr) FAIL() << "wine or the Windows build is missing"; \
      GTEST_SKIP() << "wine or the Windows build (make windows) is missing";              \
    }                                                                                     \
  } while (0)

// The Windows name of a Linux path: wine's drive Z: is the root.
std::string ZPath(const std::string& path) {
  std::string z = "Z:" + path;
  for (char& c : z)
    if (c == '/') c = '\\';
  return z;
}

// Where two texts part, with what each holds there, for a failure's message.
std::string WhereTheyDiffer(const std::string& a, const std::string& b) {
  std::size_t at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
  std::size_t from = at < 40 ? 0 : at - 40;
  return "at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " and " +
         std::to_string(b.size()) + ":\n" + a.substr(from, 80) + "\n" + b.substr(from, 80);
}

// wine takes the Linux environment, arguments and file names as UTF-8.
RunResult RunExeOnce(const std::string& exe, RunOptions options) {
  options.args.insert(options.args.begin(), exe);
  options.setEnv.emplace_back("WINEDEBUG", "-all");
  options.setEnv.emplace_back("LC_ALL", "C.UTF-8");
  return RunProgram(kWine, options);
}

// Now and then wine fails a run on its own: its loader trips glibc's
// exit-time check (a library loaded by another of wine's threads while the
// process ends: "Inconsistency detected by ld.so" on standard error), or, on
// a loaded machine, it cannot start the program and falls back to its shell
// ("ShellExecuteEx failed" on standard output, exit code 1). Seen up to a
// few times in ten thousand runs on a busy machine; neither text is any
// program's of ours.
bool WineFailedTheRun(const RunResult& run) {
  return run.err.find("Inconsistency detected by ld.so: ") != std::string::npos ||
         (run.exitCode == 1 && run.out.find("ShellExecuteEx failed") != std::string::npos);
}

// Such a run is made again, with what it needs set up again, at most twice.
RunResult Retried(const std::function<RunResult()>& once) {
  RunResult result = once();
  for (int again = 0; again < 2 && WineFailedTheRun(result); ++again) {
    std::fprintf(stderr, "wine failed the run on its own; it is made again:\n%s%s\n",
                 result.out.substr(0, 200).c_str(), result.err.substr(0, 200).c_str());
    result = once();
  }
  return result;
}

RunResult RunExe(const std::string& exe, const RunOptions& options) {
  return Retried([&] { return RunExeOnce(exe, options); });
}

RunResult Userlist(const TestBbs& bbs, std::vector<std::string> args, RunOptions options = {}) {
  options.args = std::move(args);
  if (options.cwd.empty()) options.cwd = bbs.home;
  bool setsHome = false;
  for (const auto& [name, value] : options.setEnv) setsHome |= name == "KORVA";
  if (!setsHome) options.unsetEnv.push_back("KORVA");
  std::vector<std::uint8_t> user = ReadFileBytes(bbs.UserPath());
  RunResult run = RunExe(kUserlistExe, options);
  EXPECT_FALSE(run.timedOut);
  EXPECT_TRUE(ReadFileBytes(bbs.UserPath()) == user) << "USER.QRD changed";
  return run;
}

// No DLL beyond Windows' own, and marked for Windows Vista (6.0), the
// oldest that the runtime's imports allow.
TEST(WindowsPrograms, NeedNoDllBeyondTheSystems) {
  REQUIRE_WINE();
  const std::string objdump = OBJDUMP_PATH;
  ASSERT_FALSE(objdump.empty()) << "x86_64-w64-mingw32-objdump is missing";
  for (const std::string& exe : {kUserlistExe, kPickcolExe}) {
    RunOptions options;
    options.args = {"-p", exe};
    RunResult dump = RunProgram(objdump, options);
    ASSERT_EQ(dump.exitCode, 0);
    std::istringstream lines(dump.out);
    std::string line;
    int dlls = 0;
    while (std::getline(lines, line)) {
      std::size_t at = line.find("DLL Name: ");
      if (at == std::string::npos) continue;
      std::string name = line.substr(at + 10);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_TRUE(name == "kernel32.dll" || name == "msvcrt.dll") << exe << " needs " << name;
      ++dlls;
    }
    EXPECT_GT(dlls, 0) << exe;
    EXPECT_NE(dump.out.find("MajorSubsystemVersion\t6\n"), std::string::npos) << exe;
    EXPECT_NE(dump.out.find(std::string(WINDOWS_ARCH) == "i686" ? "pei-i386" : "pei-x86-64"),
              std::string::npos)
        << exe;
  }
}

TEST(WindowsPrograms, EveryFormatByteForByte) {
  REQUIRE_WINE();
  TestBbs bbs;
  RunResult json = RunUserlist(bbs, {"/j"});  // the Linux program's objects
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{}, ReferenceText("sample-fixed.txt")},
      {{"/d", "//"}, ReferenceText("sample-delimited-slash.txt")},
      {{"//"}, ReferenceText("sample-slash.txt")},
      {{"/L", "/D"}, LegendText() + ReferenceText("sample-delimited.txt")},
      {{"/j"}, json.out},
      {{"--version"}, "userlist " USERLIST_VERSION "\r\n"},
  };
  for (const Case& c : cases) {
    RunResult run = Userlist(bbs, c.args);
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(run.exitCode, 0) << shown << run.err;
    EXPECT_TRUE(run.out == c.expected) << shown << ": " << run.out.substr(0, 200);
    // The same notices as the Linux program's.
    EXPECT_EQ(run.err, RunUserlist(bbs, c.args).err) << shown;
  }
  // The usage, and a user file on its own given by its Windows path.
  RunOptions bare;
  bare.cwd = bbs.dir.path;
  RunResult help = Userlist(bbs, {"/?"}, bare);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.substr(0, 15), "Usage: userlist");
  RunResult alone = Userlist(bbs, {"--file", ZPath(bbs.UserPath())}, bare);
  EXPECT_EQ(alone.exitCode, 0) << alone.err;
  EXPECT_TRUE(alone.out == ReferenceText("sample-fixed.txt"));
}

// Users whose texts hold terminal escapes and every byte, and a date no
// calendar has: every format, the scan and the check, byte for byte the
// Linux program's, messages too.
TEST(WindowsPrograms, HostileRecordsByteForByte) {
  REQUIRE_WINE();
  TestBbs bbs;
  terminaltest::MakeHostile(bbs);
  const std::vector<std::string> formats[] = {{"/l"},
                                              {"/d", "//"},
                                              {"/j"},
                                              {"--csv"},
                                              {"--csv", "--scan", "--bom"},
                                              {"--scan", "/j"},
                                              {"--check"},
                                              {"--check", "/j"},
                                              {"--encoding=utf-8", "/l"}};
  // A check's report names the user file's host path, which is each host's
  // own; as JSON with its backslashes escaped. Its text ends its lines as
  // each host's text files do.
  auto asOnLinux = [&](std::string text, bool report) {
    for (std::size_t at; report && (at = text.find("\r\n")) != std::string::npos;) {
      text.erase(at, 1);
    }
    std::string z = ZPath(bbs.UserPath()), json;
    for (char c : z) json += c == '\\' ? std::string("\\\\") : std::string(1, c);
    for (const std::string& windows : {json, z}) {
      for (std::size_t at; (at = text.find(windows)) != std::string::npos;) {
        text.replace(at, windows.size(), bbs.UserPath());
      }
    }
    return text;
  };
  for (const std::vector<std::string>& args : formats) {
    RunResult linux = RunUserlist(bbs, args);
    RunResult windows = Userlist(bbs, args);
    windows.out = asOnLinux(windows.out, args == std::vector<std::string>{"--check"});
    EXPECT_EQ(windows.exitCode, linux.exitCode) << args[0];
    EXPECT_TRUE(windows.out == linux.out)
        << args[0] << " " << WhereTheyDiffer(windows.out, linux.out);
    EXPECT_EQ(windows.err, linux.err) << args[0];
  }
}

TEST(WindowsPrograms, FailureLinesAndExitCodes) {
  REQUIRE_WINE();
  struct Case {
    const char* what;
    std::function<void(TestBbs&, RunOptions&)> setUp;
    int exitCode;
    std::string lines;
  };
  const Case cases[] = {
      {"no configuration", [](TestBbs& bbs, RunOptions& o) { o.cwd = bbs.dir.path; }, 3,
       "Could not open CONFIG File.\r\n"},
      {"no user file", [](TestBbs& bbs, RunOptions&) { std::remove(bbs.UserPath().c_str()); }, 3,
       "Could not open CONFIG File.\r\nI/O Error Code = 2\r\n"},
      {"an old configuration",
       [](TestBbs& bbs, RunOptions&) {
         bbs.config.version = 150;
         bbs.Write();
       },
       1, "Version mismatch -- Please run CONFIG program\r\n"},
      {"a user file cut short",
       [](TestBbs& bbs, RunOptions&) {
         std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
         bytes.resize(11);
         WriteFileBytes(bbs.UserPath(), bytes);
       },
       2,
       "READ Error 100 on file DATA\\USER.QRD\r\nI/O Error Code = 100\r\n" + kShortReadExplanation},
      {"a node file that must grow past a missing record",
       [](TestBbs& bbs, RunOptions&) {
         bbs.config.nodenum = 7;
         bbs.Write();
       },
       2,
       "READ Error 100 on file DATA\\NODES.QRD\r\nI/O Error Code = 100\r\n" +
           kShortReadExplanation},
      {"a loop in the tree",
       [](TestBbs& bbs, RunOptions&) {
         SetInt32(bbs.users.records[0], user::downloads, 99999);  // a line of 342
         MakeTwoRecordLoop(bbs);
       },
       4,
       "TREE Error: record 2 links to record 1, which the walk has reached before, on file "
       "DATA\\USER.QRD\r\n"},
      {"a full disk", [](TestBbs&, RunOptions& o) { o.stdoutPath = "/dev/full"; }, 101,
       "Runtime error 101 (disk full) on standard output\r\n"},
      {"no standard output", [](TestBbs&, RunOptions& o) { o.closeStdout = true; }, 6,
       "Runtime error 6 (invalid handle) on standard output\r\n"},
  };
  for (const Case& c : cases) {
    TestBbs bbs;
    RunOptions options;
    c.setUp(bbs, options);
    RunResult run = Userlist(bbs, {}, options);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(ToolLines(run.err), c.lines) << c.what;
    // The Linux program's codes and lines for the same failure.
    RunResult linux = RunUserlist(bbs, {}, options);
    EXPECT_EQ(linux.exitCode, run.exitCode) << c.what;
    EXPECT_EQ(ToolLines(linux.err), ToolLines(run.err)) << c.what;
  }
}

// A user file given on its own that is not there: in a folder that is not
// there either, path not found (3), as DOS has it, on both hosts; in one
// that is, file not found (2).
TEST(WindowsPrograms, AMissingFileAndAMissingFolderGiveTheirOwnCodes) {
  REQUIRE_WINE();
  TestBbs bbs;
  struct Case {
    const char* what;
    std::string path;
    std::string code;
  };
  const Case cases[] = {
      {"a missing folder", bbs.dir.path + "/nosuch/USER.QRD", "3"},
      {"a missing file", bbs.dir.path + "/NOSUCH.QRD", "2"},
      {"a file on the way", bbs.UserPath() + "/USER.QRD", "3"},
  };
  for (const Case& c : cases) {
    RunResult linux = RunUserlist(bbs, {"--file", c.path});
    RunResult windows = Userlist(bbs, {"--file", ZPath(c.path)});
    EXPECT_EQ(linux.exitCode, 3) << c.what;
    EXPECT_EQ(windows.exitCode, 3) << c.what;
    const std::string line = "\r\nI/O Error Code = " + c.code + "\r\n";
    EXPECT_NE(linux.err.find(line), std::string::npos) << c.what << "\n" << linux.err;
    EXPECT_NE(windows.err.find(line), std::string::npos) << c.what << "\n" << windows.err;
  }
}

// The configuration's DOS paths are native here; KORVA may name the home
// folder with its drive, and DOSDRIVE_C still puts drive C: elsewhere.
TEST(WindowsPrograms, ConfigurationThroughKorvaAndDrives) {
  REQUIRE_WINE();
  TestBbs bbs;
  RunOptions korva;
  korva.cwd = bbs.dir.path;
  korva.setEnv = {{"KORVA", ZPath(bbs.home)}};
  bbs.config.datadir = ZPath(bbs.data) + "\\";
  bbs.Write();
  RunResult run = Userlist(bbs, {}, korva);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out == ReferenceText("sample-fixed.txt"));

  bbs.config.datadir = "C:\\BBS\\DATA\\";
  bbs.Write();
  RunOptions drive;
  drive.cwd = bbs.dir.path;
  drive.setEnv = {{"KORVA", "C:\\BBS"}, {"DOSDRIVE_C", ZPath(bbs.dir.path)}};
  std::rename(bbs.home.c_str(), (bbs.dir.path + "/BBS").c_str());
  run = RunExe(kUserlistExe, drive);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out == ReferenceText("sample-fixed.txt"));

  // Copied from the BBS's PC without DOSDRIVE_C: the message names the
  // folder that holds what was drive C:, and the setting does list it.
  RunOptions copied = drive;
  copied.setEnv = {{"KORVA", ZPath(bbs.dir.path + "/BBS")}};
  run = RunExe(kUserlistExe, copied);
  EXPECT_EQ(run.exitCode, 3);
  const std::string z = ZPath(bbs.dir.path);
  EXPECT_NE(run.err.find("; " + z + " holds the data folder as drive C: would: set DOSDRIVE_C=" +
                         z + ", then run userlist, or list its users alone: userlist --file " + z +
                         "\\BBS\\DATA\\USER.QRD\r\n"),
            std::string::npos)
      << run.err;
  std::rename((bbs.dir.path + "/BBS").c_str(), bbs.home.c_str());
}

TEST(WindowsPrograms, PickcolCutsAsOnLinux) {
  REQUIRE_WINE();
  RunOptions cut;
  cut.args = {"name", "CALLS", "language"};
  cut.input = ReferenceText("sample-fixed.txt");
  RunResult windows = RunExe(kPickcolExe, cut);
  RunResult linux = RunProgram(PICKCOL_LINUX_PATH, cut);
  EXPECT_EQ(windows.exitCode, 0);
  EXPECT_FALSE(windows.out.empty());
  EXPECT_TRUE(windows.out == linux.out);
  RunOptions bad;
  bad.args = {"nosuch"};
  RunResult refused = RunExe(kPickcolExe, bad);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err == RunProgram(PICKCOL_LINUX_PATH, bad).err) << refused.err;
  RunOptions full = cut;
  full.stdoutPath = "/dev/full";
  EXPECT_EQ(RunExe(kPickcolExe, full).exitCode, 2);
}

// Whether a helper node says the word on its output within a minute: it
// says it once its hold is in place.
bool NodeSays(int output, const char* word) {
  std::string said;
  pollfd ready{output, POLLIN, 0};
  while (said.find(word) == std::string::npos && poll(&ready, 1, 60000) > 0) {
    char buffer[64];
    ssize_t count = read(output, buffer, sizeof buffer);
    if (count <= 0) break;
    said.append(buffer, static_cast<std::size_t>(count));
  }
  return said.find(word) != std::string::npos;
}

// A Windows node that holds a file open for reading with read sharing only
// (deny write), from its start until it is let go.
struct HeldOpen {
  pid_t node = -1;
  int input = -1;
  int output = -1;
  bool held = false;

  explicit HeldOpen(const std::string& path) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    node = fork();
    if (node == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      setenv("WINEDEBUG", "-all", 1);
      std::string windows = ZPath(path);
      execl(kWine.c_str(), kWine.c_str(), kHoldOpenExe.c_str(), windows.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input = in[1];
    output = out[0];
    held = NodeSays(output, "held");
  }
  ~HeldOpen() {
    close(input);  // lets the node go
    int status = 0;
    if (node > 0 && waitpid(node, &status, 0) != node) kill(node, SIGKILL);
    close(output);
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
};

// A Windows node that holds USER.QRD open with read sharing only: wine keeps
// the sharing mode, the listing's open for writing too fails with access
// denied and its explanation says so and how --file reads the file, with
// the options given, which it does at the same moment; a check and a scan,
// which open every file for reading only, are no hindrance to it.
TEST(WindowsPrograms, AFileHeldWithoutWriteSharingCannotBeOpened) {
  REQUIRE_WINE();
  TestBbs bbs;
  RunResult run, check, scan, given;
  {
    HeldOpen node(bbs.UserPath());
    EXPECT_TRUE(node.held) << "the node did not open the file";
    run = Userlist(bbs, {"/d"});
    check = Userlist(bbs, {"--check"});
    scan = Userlist(bbs, {"--scan", "/d"});
    RunOptions alone;
    alone.args = {"--file", ZPath(bbs.UserPath())};
    given = RunExe(kUserlistExe, alone);
  }
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(ToolLines(run.err), "Could not open CONFIG File.\r\nI/O Error Code = 5\r\n");
  EXPECT_NE(ExplanationLine(run.err).find("holds it open and lets others only read it"),
            std::string::npos)
      << run.err;
  EXPECT_NE(ExplanationLine(run.err).find("; userlist --file " + ZPath(bbs.UserPath()) +
                                          " /d reads it without writing"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_NE(check.out.find("verdict: sound"), std::string::npos) << check.out;
  EXPECT_EQ(scan.exitCode, 0) << scan.err;
  EXPECT_TRUE(scan.out == RunUserlist(bbs, {"--scan", "/d"}).out);
  EXPECT_EQ(given.exitCode, 0) << given.err;
  EXPECT_TRUE(given.out == ReferenceText("sample-fixed.txt"));
}

// Every file of a BBS, to see that a run changed none.
std::vector<std::vector<std::uint8_t>> BbsFiles(const TestBbs& bbs, const std::string& home) {
  std::vector<std::vector<std::uint8_t>> files;
  files.push_back(ReadFileBytes(home + "/CONFIG.QRD"));
  for (const char* name : {"USER.QRD", "ALIAS.QRD", "NODES.QRD"}) {
    files.push_back(ReadFileBytes(bbs.data + "/" + name));
  }
  return files;
}

// What a Windows sysop meets first, each with its way forward in cmd's
// words: a BBS copied from another PC whose configuration names its drive,
// or names none, or names a drive that is not there; a data folder named in
// another code page; the configuration and the node file held open by a
// program that lets others only read them; a folder with & in its name given
// as an argument; the console as the user file. The whole of standard error,
// the exit code, and every file of the BBS as it was.
TEST(WindowsPrograms, WhatASysopMeetsFirst) {
  REQUIRE_WINE();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // Sets the BBS up, and the run; the BBS's home folder, if it moved.
    std::function<std::string(TestBbs&, RunOptions&)> setUp;
    std::string held;  // a file under the home folder held open for reading
    int exitCode;
    std::function<std::string(const TestBbs&)> err;
  };
  // The BBS moved into a folder of a copy, as D:\Archive 1996\QBBS; the
  // configuration names its data folder as given.
  auto copied = [](TestBbs& bbs, RunOptions& options, const std::string& datadir) {
    const std::string copy = bbs.dir.path + "/Archive 1996";
    MakeDir(copy);
    std::rename(bbs.home.c_str(), (copy + "/QBBS").c_str());
    bbs.home = copy + "/QBBS";
    bbs.data = bbs.home + "/DATA";
    bbs.config.datadir = datadir;
    WriteFileBytes(bbs.home + "/CONFIG.QRD", ConfigBytes(bbs.config));
    options.setEnv = {{"KORVA", ZPath(bbs.home)}};
    options.cwd = bbs.dir.path;
    return bbs.home;
  };
  auto noHint = [](const TestBbs&) { return std::string(); };
  // The explanation of a copy whose data folder is not where the
  // configuration names it (hostData: where that is on this host), with the
  // drive setting that finds the copy; once: what the drive still needs.
  auto copyFound = [](const TestBbs& bbs, const std::string& dosData, const std::string& hostData,
                      char drive, const std::string& once) {
    const std::string copy = ZPath(bbs.dir.path + "/Archive 1996");
    const std::string home = ZPath(bbs.home);
    const std::string letter(1, drive);
    return "Could not open CONFIG File.\r\nuserlist: cannot open the node file " + dosData +
           "NODES.QRD (" + hostData +
           "NODES.QRD): no such folder (Windows error 3: Path not "
           "found.); nor " +
           home + "\\NODES.QRD (" + home +
           "\\NODES.QRD): no such file (Windows error 2: File not found.); " + copy +
           " holds the data folder as drive " + letter + ": would" + once + ": set \"DOSDRIVE_" +
           letter + "=" + copy +
           "\", then run userlist, or list its users alone: userlist --file \"" +
           ZPath(bbs.UserPath()) + "\"\r\n";
  };
  // What every listing of the sample's users says of its two wide lines.
  static const std::string kNarrowLinesNotice =
      "userlist: 2 lines are not 342 characters wide, the first that of record 14 (CHLOE "
      "BEAUMONT), where downloads does not fit its column; the columns after it stand elsewhere, "
      "and a cut by position (pickcol) takes wrong values from them. /d or /j keep every value "
      "apart.\r\n";
  const Case cases[] = {
      {"a BBS copied from another PC",
       {},
       [&](TestBbs& bbs, RunOptions& o) { return copied(bbs, o, "C:\\QBBS\\DATA\\"); },
       "",
       3,
       [&](const TestBbs& bbs) {
         return copyFound(bbs, "C:\\QBBS\\DATA\\", "C:\\QBBS\\DATA\\", 'C', "");
       }},
      {"a copy whose configuration names no drive",
       {},
       [&](TestBbs& bbs, RunOptions& o) { return copied(bbs, o, "\\QBBS\\DATA\\"); },
       "",
       3,
       [&](const TestBbs& bbs) {
         return copyFound(bbs, "\\QBBS\\DATA\\", "\\QBBS\\DATA\\", 'C',
                          ", once the configuration names the drive");
       }},
      {"a drive setting that ends in a backslash, naming a folder without the data folder",
       {},
       [&](TestBbs& bbs, RunOptions& o) {
         std::string home = copied(bbs, o, "F:\\QBBS\\DATA\\");
         o.setEnv.push_back({"DOSDRIVE_F", ZPath(bbs.dir.path) + "\\"});
         return home;
       },
       "",
       3,
       [&](const TestBbs& bbs) {
         return copyFound(bbs, "F:\\QBBS\\DATA\\", ZPath(bbs.dir.path) + "\\QBBS\\DATA\\", 'F', "");
       }},
      {"a copy at the top of a drive, whose setting is that drive's top",
       {},
       [&](TestBbs& bbs, RunOptions& o) {
         std::string home = copied(bbs, o, "C:\\QBBS\\DATA\\");
         // Drive Q: of wine's prefix is the folder that holds the copy.
         const std::string drive = std::string(std::getenv("WINEPREFIX")) + "/dosdevices/q:";
         std::remove(drive.c_str());
         EXPECT_EQ(symlink((bbs.dir.path + "/Archive 1996").c_str(), drive.c_str()), 0);
         o.setEnv = {{"KORVA", "Q:\\QBBS"}};
         return home;
       },
       "",
       3,
       [](const TestBbs&) {
         return std::string(
             "Could not open CONFIG File.\r\nuserlist: cannot open the node file "
             "C:\\QBBS\\DATA\\NODES.QRD (C:\\QBBS\\DATA\\NODES.QRD): no such folder (Windows "
             "error 3: Path not found.); nor Q:\\QBBS\\NODES.QRD (Q:\\QBBS\\NODES.QRD): no such "
             "file (Windows error 2: File not found.); Q:\\ holds the data folder as drive C: "
             "would: set DOSDRIVE_C=Q:\\, then run userlist, or list its users alone: userlist "
             "--file Q:\\QBBS\\DATA\\USER.QRD\r\n");
       }},
      {"a configuration naming a drive that is not there",
       {},
       [&](TestBbs& bbs, RunOptions& o) { return copied(bbs, o, "F:\\BBS\\DATA\\"); },
       "",
       3,
       [](const TestBbs& bbs) {
         return "Could not open CONFIG File.\r\nuserlist: cannot open the node file "
                "F:\\BBS\\DATA\\NODES.QRD (F:\\BBS\\DATA\\NODES.QRD): no such folder "
                "(Windows error 3: Path not found.); nor " +
                ZPath(bbs.home) + "\\NODES.QRD (" + ZPath(bbs.home) +
                "\\NODES.QRD): no such file (Windows error 2: File not found.); where the BBS's "
                "files were copied from another PC, set DOSDRIVE_F to the folder that holds what "
                "was its drive F:; a copy's user file lists on its own: userlist --file and its "
                "path\r\n";
       }},
      {"a data folder named in code page 865",
       {},
       [](TestBbs& bbs, RunOptions&) {
         std::rename(bbs.data.c_str(), (bbs.home + "/DATA \u00d8ST").c_str());
         bbs.data = bbs.home + "/DATA \u00d8ST";
         bbs.config.datadir = "DATA \x9DST\\";
         WriteFileBytes(bbs.home + "/CONFIG.QRD", ConfigBytes(bbs.config));
         return bbs.home;
       },
       "",
       3,
       [](const TestBbs& bbs) {
         return "Could not open CONFIG File.\r\nuserlist: cannot open the node file DATA "
                "\u00a5ST\\NODES.QRD (" +
                ZPath(bbs.home) +
                "\\DATA \u00a5ST\\NODES.QRD): no such folder (a relative data folder is taken "
                "from the folder of CONFIG.QRD; configure the one that holds the data files) "
                "(Windows error 3: Path not found.); nor NODES.QRD (" +
                ZPath(bbs.home) +
                "\\NODES.QRD): no such file (Windows error 2: File not found.); the data folder "
                "is there with its name read in code page 850 (DATA \u00d8ST\\): userlist "
                "--codepage 850\r\n";
       }},
      {"the configuration held for reading",
       {"/d"},
       [](TestBbs& bbs, RunOptions&) { return bbs.home; },
       "CONFIG.QRD",
       0,
       noHint},
      {"a node file held for reading that holds every record",
       {"/d"},
       [](TestBbs& bbs, RunOptions&) { return bbs.home; },
       "DATA/NODES.QRD",
       0,
       noHint},
      {"a node file held for reading that must grow",
       {"/d"},
       [](TestBbs& bbs, RunOptions&) {
         bbs.config.nodecount = 5;
         WriteFileBytes(bbs.home + "/CONFIG.QRD", ConfigBytes(bbs.config));
         return bbs.home;
       },
       "DATA/NODES.QRD",
       2,
       [](const TestBbs& bbs) {
         return "WRITE Error 5 on file DATA\\NODES.QRD\r\nI/O Error Code = 5\r\nuserlist: cannot "
                "write the node file DATA\\NODES.QRD (" +
                ZPath(bbs.NodePath()) +
                "): another program holds it open and lets others only read it, where userlist "
                "opens it for writing too; the node file must grow to hold a record for each "
                "node: close that program or wait until it lets go, or list the users without "
                "the node file: userlist --file " +
                ZPath(bbs.UserPath()) + " /d\r\n";
       }},
      {"a folder with & in its name given as an argument",
       {},
       [](TestBbs& bbs, RunOptions& o) {
         MakeDir(bbs.dir.path + "/Tom & Jerry BBS");
         o.args = {ZPath(bbs.dir.path + "/Tom & Jerry BBS")};
         return bbs.home;
       },
       "",
       0,
       [](const TestBbs& bbs) {
         const std::string folder = ZPath(bbs.dir.path + "/Tom & Jerry BBS");
         return "userlist: ignoring " + folder +
                ": it is a folder, not an option; to list the BBS there, run userlist in that "
                "folder or set \"KORVA=" +
                folder + "\", then run userlist\r\n" + kNarrowLinesNotice;
       }},
      {"the console as the user file",
       {"--file", "-"},
       [](TestBbs& bbs, RunOptions& o) {
         o.stdinPath = "CONSOLE";
         return bbs.home;
       },
       "",
       3,
       [](const TestBbs&) {
         return std::string(
             "Could not open the user file -.\r\nI/O Error Code = 5\r\nuserlist: cannot open "
             "the user file - (standard input): standard input is the console; give the user "
             "file to it (userlist --file - < USER.QRD) or give its path\r\n");
       }},
  };
  for (const Case& c : cases) {
    TestBbs bbs;
    WriteFileBytes(bbs.NodePath(), NodeFileBytes(3));
    RunOptions options;
    options.args = c.args;
    std::string home = c.setUp(bbs, options);
    if (options.cwd.empty()) options.cwd = home;
    int console = -1;
    if (options.stdinPath == "CONSOLE") {
      console = posix_openpt(O_RDWR | O_NOCTTY);
      ASSERT_TRUE(console >= 0 && grantpt(console) == 0 && unlockpt(console) == 0);
      options.stdinPath = ptsname(console);
      options.stdoutTerminal = true;
    }
    const auto files = BbsFiles(bbs, home);
    RunResult run;
    {
      std::unique_ptr<HeldOpen> node;
      if (!c.held.empty()) {
        node = std::make_unique<HeldOpen>(home + "/" + c.held);
        EXPECT_TRUE(node->held) << c.what;
      }
      run = RunExe(kUserlistExe, options);
    }
    if (console >= 0) close(console);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    EXPECT_EQ(run.err, c.err(bbs)) << c.what;
    EXPECT_TRUE(c.exitCode != 0 || c.held.empty() ||
                run.out == ReferenceText("sample-delimited.txt"))
        << c.what;
    EXPECT_TRUE(BbsFiles(bbs, home) == files) << c.what;
  }
}

// A user file of 4 GiB and more: the Windows programs list, scan and check
// every whole record it holds, as the Linux program does; the check names
// the file by the path it was given.
TEST(WindowsPrograms, AFileOf4GiBListsScansAndChecksEveryRecord) {
  REQUIRE_WINE();
  FileOf4GiB file;
  for (const std::vector<std::string>& mode :
       std::vector<std::vector<std::string>>{{}, {"--scan"}, {"--check"}}) {
    RunOptions linux;
    linux.args = {"--file", file.path};
    linux.args.insert(linux.args.end(), mode.begin(), mode.end());
    RunResult expected = RunProgram(USERLIST_PATH, linux);
    RunOptions windows = linux;
    windows.args[1] = ZPath(file.path);
    RunResult run = RunExe(kUserlistExe, windows);
    std::string shown = mode.empty() ? "the listing" : mode[0];
    EXPECT_EQ(run.exitCode, expected.exitCode) << shown << run.err;
    EXPECT_EQ(run.err, expected.err) << shown;
    auto afterFirstLine = [](std::string text) {
      for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
      return text.substr(text.find('\n') + 1);
    };
    EXPECT_TRUE(mode.empty() || mode[0] != "--check"
                    ? run.out == expected.out
                    : afterFirstLine(run.out) == afterFirstLine(expected.out))
        << shown << "\n"
        << run.out.substr(0, 400);
  }
}

// A run of the fault-injecting build in the BBS's home folder, its host
// call k failing with the error n that the fault "k:n" names, and its log
// of calls at log.
RunResult RunWithFault(const TestBbs& bbs, const std::string& fault, const std::string& log) {
  return Retried([&] {
    std::remove(log.c_str());
    RunOptions options;
    options.cwd = bbs.home;
    options.setEnv = {{"HOST_FAULT", fault}, {"HOST_FAULT_LOG", ZPath(log)}};
    return RunExeOnce(kFaultsExe, options);
  });
}

// The calls a fault-injecting run logged: each call's kind and what it was on.
std::vector<std::pair<std::string, std::string>> HostCalls(const std::string& log) {
  std::vector<std::pair<std::string, std::string>> list;
  std::ifstream file(log);
  std::string number, kind, what;
  while (file >> number >> kind >> what) list.emplace_back(kind, what);
  return list;
}

// wine lets a read through a range another process has locked, so the wait
// is shown through the fault-injecting build: a record read that meets
// ERROR_LOCK_VIOLATION waits and tries again, and the listing is whole.
TEST(WindowsPrograms, AReadThatMeetsALockWaitsAndTriesAgain) {
  REQUIRE_WINE();
  TestBbs bbs;
  const std::string log = bbs.dir.path + "/calls.log";
  auto run = [&](const std::string& fault) { return RunWithFault(bbs, fault, log); };
  ASSERT_EQ(run("0:0").exitCode, 0);
  auto normal = HostCalls(log);
  std::size_t k = 0;
  for (std::size_t i = 0; i < normal.size(); ++i) {
    if (normal[i].first == "read" && normal[i].second == "DATA\\USER.QRD") k = i + 1;
  }
  ASSERT_GT(k, 0u);
  RunResult held = run(std::to_string(k) + ":33");
  EXPECT_EQ(held.exitCode, 0) << held.err;
  EXPECT_TRUE(held.out == ReferenceText("sample-fixed.txt"));
  auto retried = HostCalls(log);
  ASSERT_GT(retried.size(), k);
  std::size_t next = k;
  while (next < retried.size() && retried[next].first == "output") ++next;
  // The retry makes the calls of a read in the order of every host: the
  // probe of the range, then the same read again.
  ASSERT_LT(next + 1, retried.size());
  EXPECT_EQ(retried[next], std::make_pair(std::string("lockprobe"), normal[k - 1].second));
  EXPECT_EQ(retried[next + 1], normal[k - 1]) << "the same read again";
}

// The errors a BBS on a network share meets, as Windows gives them (through
// the fault-injecting build, which fails one call with a Windows error
// code): each has its DOS number and a remedy that fits, every explanation
// carries the Windows error and the system's own text, an error no table
// holds is a general failure with its text, and none ends with 64.
TEST(WindowsPrograms, NetworkErrorsAndErrorsOfNoTable) {
  REQUIRE_WINE();
  TestBbs bbs;
  const std::string log = bbs.dir.path + "/calls.log";
  auto run = [&](const std::string& fault) { return RunWithFault(bbs, fault, log); };
  ASSERT_EQ(run("0:0").exitCode, 0);
  std::size_t open = 0, size = 0;
  const auto calls = HostCalls(log);
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    const auto& [kind, what] = calls[k - 1];
    if (what != "DATA\\USER.QRD") continue;
    if (kind == "open" && open == 0) open = k;
    if (kind == "size" && size == 0) size = k;
  }
  ASSERT_GT(open, 0u);
  ASSERT_GT(size, 0u);
  struct Case {
    std::size_t call;
    int code;
    int exitCode;
    std::string says;
  };
  const Case cases[] = {
      {open, 1326, 3, "the server refused this user's name or password"},
      {open, 86, 3, "the server refused this user's name or password"},
      {open, 1219, 3, "the server refused this user's name or password"},
      {open, 53, 3, "the network path cannot be reached"},
      {open, 67, 3, "the network path cannot be reached"},
      {size, 64, 59, "the connection to the share was lost"},
      {size, 1234, 162, "general failure (DOS error 162)"},
  };
  for (const Case& c : cases) {
    RunResult failed = run(std::to_string(c.call) + ":system:" + std::to_string(c.code));
    EXPECT_EQ(failed.exitCode, c.exitCode) << c.code << "\n" << failed.err;
    std::string line = ExplanationLine(failed.err);
    EXPECT_NE(line.find(c.says), std::string::npos) << c.code << "\n" << line;
    EXPECT_NE(line.find("(Windows error " + std::to_string(c.code) + ": "), std::string::npos)
        << c.code << "\n"
        << line;
  }
}

// A suggested command that names a path with spaces quotes it as cmd needs.
TEST(WindowsPrograms, SuggestedCommandsQuotePathsForCmd) {
  REQUIRE_WINE();
  TestBbs bbs;
  MakeDir(bbs.home + "/My BBS");
  WriteFileBytes(bbs.home + "/old users.qrd", ReadFileBytes(bbs.UserPath()));
  RunResult folder = Userlist(bbs, {"My BBS"});
  EXPECT_NE(folder.err.find("set \"KORVA=My BBS\", then run userlist"), std::string::npos)
      << folder.err;
  RunResult file = Userlist(bbs, {"old users.qrd"});
  EXPECT_NE(file.err.find("give --file \"old users.qrd\""), std::string::npos) << file.err;
}

// The fault walk of the Linux build, with the same table, through the
// fault-injecting userlist_faults.exe: the fault points stand in one order
// on both hosts, so every call of a run fails in turn here too, and each
// ends as the table says, with the Windows paths of the files.
TEST(WindowsPrograms, TheFaultWalkOfEveryHost) {
  REQUIRE_WINE();
  TestBbs bbs;
  MakeFaultWalkBbs(bbs);
  FaultWalker walker;
  walker.log = bbs.dir.path + "/calls.log";
  walker.run = [&](std::size_t k, std::uint16_t n) {
    return Retried([&] {
      WriteFileBytes(bbs.NodePath(), NodeFileBytes(2));
      std::remove(walker.log.c_str());
      RunOptions options;
      options.setEnv = {{"HOST_FAULT", std::to_string(k) + ":" + std::to_string(n)},
                        {"HOST_FAULT_LOG", ZPath(walker.log)}};
      options.cwd = bbs.home;
      options.unsetEnv = {"KORVA"};
      return RunExeOnce(kFaultsExe, options);
    });
  };
  walker.paths = {ZPath(bbs.home + "/CONFIG.QRD"), ZPath(bbs.home + "/NODES.QRD"),
                  ZPath(bbs.data + "/NODES.QRD"), ZPath(bbs.data + "/USER.QRD"),
                  ZPath(bbs.data + "/ALIAS.QRD")};
  walker.listing = FixedListing(InOrder(bbs.users));
  walker.missingNote = " (Windows error 2: File not found.)";
  const std::vector<Call> calls = walker.NormalCalls();
  ASSERT_GT(calls.size(), 30u);  // the log is whole: the run opens, probes, reads and writes
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    for (const auto& [n, text] : kDosTexts) walker.Check(calls, k, n);
  }
}

// A data folder whose configured name has code page 437 letters above 0x7F
// (ÄLTER, 0x8E), and a --file path of Cyrillic and Chinese letters, which no
// ANSI code page holds: both are opened by their Windows names.
TEST(WindowsPrograms, NamesBeyondTheAnsiCodePage) {
  REQUIRE_WINE();
  TestBbs bbs;
  const std::string folder = bbs.home + "/DATEN";
  MakeDir(folder);
  std::rename(bbs.data.c_str(), (folder + "/ÄLTER").c_str());
  bbs.config.datadir =
      "DATEN\\\x8E"
      "LTER\\";
  WriteFileBytes(bbs.home + "/CONFIG.QRD", ConfigBytes(bbs.config));
  RunOptions here;
  here.cwd = bbs.home;
  RunResult listed = RunExe(kUserlistExe, here);
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_TRUE(listed.out == ReferenceText("sample-fixed.txt"));

  const std::string elsewhere = bbs.dir.path + "/Данные 数据";
  MakeDir(elsewhere);
  WriteFileBytes(elsewhere + "/USER.QRD", ReadFileBytes(folder + "/ÄLTER/USER.QRD"));
  RunOptions alone;
  alone.args = {"--file", ZPath(elsewhere + "/USER.QRD")};
  RunResult given = RunExe(kUserlistExe, alone);
  EXPECT_EQ(given.exitCode, 0) << given.err;
  EXPECT_TRUE(given.out == ReferenceText("sample-fixed.txt"));
  // A message names the path as given, in UTF-8 as the Linux program would.
  alone.args = {"--file", ZPath(elsewhere + "/NOSUCH.QRD")};
  RunResult missing = RunExe(kUserlistExe, alone);
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_NE(missing.err.find("Данные 数据\\NOSUCH.QRD"), std::string::npos) << missing.err;
}

// A data folder named in code page 865 (ØST, 0x9D, which code page 437 holds
// as ¥) is found with --codepage 865, and not found without it.
TEST(WindowsPrograms, ConfiguredFoldersInTheBbssCodePage) {
  REQUIRE_WINE();
  TestBbs bbs;
  std::rename(bbs.data.c_str(), (bbs.home + "/ØST").c_str());
  bbs.config.datadir = "\x9DST\\";
  WriteFileBytes(bbs.home + "/CONFIG.QRD", ConfigBytes(bbs.config));
  RunOptions here;
  here.cwd = bbs.home;
  here.args = {"--codepage", "865"};
  RunResult listed = RunExe(kUserlistExe, here);
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_TRUE(listed.out == ReferenceText("sample-fixed.txt"));
  here.args = {};
  RunResult without = RunExe(kUserlistExe, here);
  EXPECT_EQ(without.exitCode, 3) << without.err;
  EXPECT_NE(without.err.find("¥ST"), std::string::npos) << without.err;
  EXPECT_NE(without.err.find("; the data folder is there with its name read in code page 850 "
                             "(ØST\\): userlist --codepage 850\r\n"),
            std::string::npos)
      << without.err;
}

// A reader that goes away early (userlist | more, quit) ends both programs
// quietly with exit code 0, as on Linux where SIGPIPE is ignored.
TEST(WindowsPrograms, AReaderThatGoesAwayEndsQuietly) {
  REQUIRE_WINE();
  TestBbs bbs;
  // More than any pipe holds, so that the program is still writing.
  std::vector<std::string> legends(40, "/l");
  RunOptions early;
  early.outputLimit = 4096;
  RunResult listing = Userlist(bbs, legends, early);
  EXPECT_EQ(listing.exitCode, 0) << listing.err;
  EXPECT_EQ(listing.err, "");
  RunOptions cut = early;
  cut.args = {"name", "alias", "location", "systype", "phoneno", "language"};
  for (int i = 0; i < 100; ++i) cut.input += ReferenceText("sample-fixed.txt");
  RunResult picked = RunExe(kPickcolExe, cut);
  EXPECT_EQ(picked.exitCode, 0) << picked.err;
  EXPECT_EQ(picked.err, "");
}

// What wine's console puts around the program's text on a terminal: it
// hides and shows the cursor and clears to the line's end, drops the spaces
// at a line's end, and ends a line that ends in LF alone with CR LF, as a
// console does. Both texts are compared without those.
std::string WithoutConsoleFrills(std::string text) {
  for (const std::string frill : {"\x1b[?25l", "\x1b[?25h", "\x1b[K", "\r\n"}) {
    std::string instead = frill == "\r\n" ? "\n" : "";
    for (std::size_t at; (at = text.find(frill)) != std::string::npos;) {
      text.replace(at, frill.size(), instead);
    }
  }
  std::string kept;
  for (char c : text) {
    if (c == '\n') {
      while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    }
    kept += c;
  }
  return kept;
}

// Standard output a terminal, which wine makes the program's console;
// standard error apart, since wine writes a console's every stream to it.
RunOptions AtConsole(RunOptions options) {
  options.stdoutTerminal = true;
  return options;
}

// At wine's console (a terminal behind it) the programs write text through
// WriteConsoleW: the terminal shows what the Linux programs show at a UTF-8
// terminal, escapes of the records as glyphs, the legend's box drawing and
// accented names decoded, JSON as it is.
TEST(WindowsPrograms, AtTheConsoleTextAsAtAUtf8Terminal) {
  REQUIRE_WINE();
  TestBbs bbs;
  terminaltest::MakeHostile(bbs);
  RunOptions utf8 = terminaltest::InLocale("LC_ALL", "C.UTF-8");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/l"}, std::vector<std::string>{"/j"}}) {
    RunResult linux = RunUserlist(bbs, args, AtConsole(utf8));
    RunOptions console = AtConsole({});
    console.cwd = bbs.home;
    console.unsetEnv = {"KORVA"};
    console.args = args;
    RunResult windows = RunExe(kUserlistExe, console);
    EXPECT_EQ(windows.exitCode, 0) << args[0] << windows.err;
    EXPECT_TRUE(WithoutConsoleFrills(windows.out) == WithoutConsoleFrills(linux.out))
        << args[0] << " "
        << WhereTheyDiffer(WithoutConsoleFrills(windows.out), WithoutConsoleFrills(linux.out));
    EXPECT_EQ(windows.out.find("\x1b]"), std::string::npos) << "a record's escape reached it";
  }
  RunOptions cut = AtConsole({});
  cut.args = {"name", "location"};
  cut.input = RunUserlist(bbs, {}).out;
  RunOptions linuxCut = AtConsole(utf8);
  linuxCut.args = cut.args;
  linuxCut.input = cut.input;
  RunResult windows = RunExe(kPickcolExe, cut);
  RunResult linux = RunProgram(PICKCOL_LINUX_PATH, linuxCut);
  EXPECT_EQ(windows.exitCode, 0);
  EXPECT_TRUE(WithoutConsoleFrills(windows.out) == WithoutConsoleFrills(linux.out))
      << WhereTheyDiffer(WithoutConsoleFrills(windows.out), WithoutConsoleFrills(linux.out));
}

// set KORVA="C:\My BBS" in cmd keeps the quotes: they are taken off, and
// said so. KORVA=Z:name is the folder name in the current folder of drive Z:,
// as Windows has it.
TEST(WindowsPrograms, KorvaWithQuotesAndDriveRelative) {
  REQUIRE_WINE();
  TestBbs bbs;
  const std::string home = ZPath(bbs.home);
  RunOptions quoted;
  quoted.cwd = bbs.dir.path;
  quoted.setEnv = {{"KORVA", "\"" + home + "\""}};
  RunResult run = Userlist(bbs, {}, quoted);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out == ReferenceText("sample-fixed.txt"));
  EXPECT_EQ(run.err.substr(0, run.err.find("\r\n") + 2),
            "userlist: KORVA is \"" + home + "\" with its quotes; taken as " + home +
                " (cmd's set keeps quotes in the value, but not those around the whole "
                "assignment: set \"KORVA=" +
                home + "\")\r\n");

  RunOptions relative;
  relative.cwd = bbs.dir.path;
  relative.setEnv = {{"KORVA", "Z:" + bbs.home.substr(bbs.home.rfind('/') + 1)}};
  run = Userlist(bbs, {}, relative);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out == ReferenceText("sample-fixed.txt"));
}

// The usage on Windows gives Windows recipes: cmd and PowerShell, the
// console, the manual beside the program; nothing of iconv, less or man.
TEST(WindowsPrograms, UsageInWindowsTerms) {
  REQUIRE_WINE();
  for (const std::string& exe : {kUserlistExe, kPickcolExe}) {
    RunOptions help;
    help.args = {"/?"};
    RunResult run = RunExe(exe, help);
    EXPECT_EQ(run.exitCode, 0);
    for (const char* unix : {"iconv", "| less", "man "}) {
      EXPECT_EQ(run.out.find(unix), std::string::npos) << exe << " names " << unix;
    }
    EXPECT_NE(run.out.find(".txt beside "), std::string::npos) << exe;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), 80u) << exe << ": a console of 80 wraps " << line;  // with its CR
    }
    RunOptions mistyped;
    mistyped.args = {"--encoding=latin1"};
    RunResult refused = RunExe(exe, mistyped);
    EXPECT_EQ(refused.exitCode, 64) << exe;
    EXPECT_NE(refused.err.find(" /? lists the options)"), std::string::npos) << refused.err;
  }
  RunOptions help;
  help.args = {"--help"};
  RunResult run = RunExe(kUserlistExe, help);
  EXPECT_NE(run.out.find("set KORVA=C:\\BBS"), std::string::npos);
  EXPECT_NE(run.out.find("$env:KORVA = 'C:\\BBS'"), std::string::npos);
}

// The manifest of a Windows program, as Windows finds it when it starts the
// program: the resource of type RT_MANIFEST (24), ID 1, in the resource
// section, whose address objdump gives; empty where there is none.
std::string ManifestOf(const std::string& objdump, const std::string& exe) {
  RunOptions headers;
  headers.args = {"-p", "-h", exe};
  RunResult dump = RunProgram(objdump, headers);
  std::istringstream lines(dump.out);
  std::uint64_t imageBase = 0, rsrcVma = 0, rsrcOffset = 0, leaf = 0, size = 0;
  bool inManifest = false;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    if (first == "ImageBase") imageBase = std::stoull(second, nullptr, 16);
    // The section's line of the headers: its number, name, size, addresses.
    if (second == ".rsrc" && first.find_first_not_of("0123456789") == std::string::npos) {
      std::string length, vma, lma, offset;
      words >> length >> vma >> lma >> offset;
      rsrcVma = std::stoull(vma, nullptr, 16);
      rsrcOffset = std::stoull(offset, nullptr, 16);
    }
    // The type table's entries stand three columns in; names and leaves deeper.
    if (line.find("   Entry: ID: ") == 3)
      inManifest = line.find("ID: 0x000018,") != std::string::npos;
    std::size_t at = line.find("Leaf: Addr: 0x");
    if (inManifest && at != std::string::npos && leaf == 0) {
      leaf = std::stoull(line.substr(at + 14), nullptr, 16);
      size = std::stoull(line.substr(line.find("Size: 0x") + 8), nullptr, 16);
    }
  }
  if (leaf == 0 || rsrcVma == 0) return std::string();
  std::vector<std::uint8_t> bytes = ReadFileBytes(exe);
  std::uint64_t from = leaf - (rsrcVma - imageBase) + rsrcOffset;
  if (from + size > bytes.size()) return std::string();
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                     bytes.begin() + static_cast<std::ptrdiff_t>(from + size));
}

// The zip: both programs stripped with their version resources and manifests, the
// READMEs, the licence and the manual pages as text, every text with CR LF
// and the version where the pages name it.
TEST(WindowsZip, HoldsStrippedProgramsAndWindowsText) {
  REQUIRE_WINE();
  const std::string unzip = UNZIP_PATH;
  ASSERT_FALSE(unzip.empty()) << "unzip is missing";
  TempDir dir;
  RunOptions unpack;
  unpack.args = {"-q", WINDOWS_ZIP, "-d", dir.path};
  ASSERT_EQ(RunProgram(unzip, unpack).exitCode, 0) << WINDOWS_ZIP;
  // One folder, userlist, which README-Windows.txt's instructions name.
  const std::string top = dir.path + "/userlist/";
  auto text = [&](const std::string& name) {
    std::vector<std::uint8_t> bytes = ReadFileBytes(top + name);
    return std::string(bytes.begin(), bytes.end());
  };
  RunOptions list;
  list.args = {"-Z1", WINDOWS_ZIP};
  RunResult names = RunProgram(unzip, list);
  std::istringstream entries(names.out);
  for (std::string entry; std::getline(entries, entry);) {
    EXPECT_EQ(entry.rfind("userlist/", 0), 0u) << entry << " lies outside the one folder";
  }
  const std::string readme = text("README-Windows.txt");
  EXPECT_NE(readme.find("Unpack the zip into C:\\Tools"), std::string::npos);
  EXPECT_NE(readme.find("makes the folder C:\\Tools\\userlist"), std::string::npos);
  EXPECT_NE(readme.find("set PATH=%PATH%;C:\\Tools\\userlist"), std::string::npos);
  // Every text as Notepad and cmd's type both show it: plain ASCII, CR LF.
  for (const char* name : {"README-Windows.txt", "LICENSE.txt", "userlist.txt", "pickcol.txt",
                           "userlist-completion.ps1", "pickcol-completion.ps1"}) {
    std::string file = text(name);
    ASSERT_FALSE(file.empty()) << name;
    bool crlf = true;
    for (std::size_t at = file.find('\n'); at != std::string::npos; at = file.find('\n', at + 1)) {
      crlf &= at > 0 && file[at - 1] == '\r';
    }
    EXPECT_TRUE(crlf) << name << " has a line end without CR";
    for (std::size_t i = 0; i < file.size(); ++i) {
      auto byte = static_cast<unsigned char>(file[i]);
      bool ascii = (byte >= 0x20 && byte < 0x7F) || byte == '\r' || byte == '\n';
      ASSERT_TRUE(ascii) << name << " holds byte " << int(byte) << " at " << i;
    }
    EXPECT_EQ(file.find("<?>"), std::string::npos) << name;
    EXPECT_EQ(file.find("@VERSION@"), std::string::npos) << name;
    EXPECT_EQ(file.find("SIGPIPE"), std::string::npos) << name << " speaks of POSIX";
    EXPECT_EQ(file.find("less -S"), std::string::npos) << name << " speaks of POSIX";
  }
  EXPECT_NE(text("userlist.txt").find("cmd /c \"userlist /l > users.txt\""), std::string::npos);
  // The completers, made from the option tables: every spelling of an
  // option, and the values it takes.
  for (const char* program : {"userlist", "pickcol"}) {
    std::string completer = text(std::string(program) + "-completion.ps1");
    EXPECT_NE(completer.find("Register-ArgumentCompleter -Native -CommandName '" +
                             std::string(program) + "', '" + program + ".exe'"),
              std::string::npos)
        << program;
    EXPECT_NE(completer.find("'codepage' = @('437', '850', '852', '865', '866')"),
              std::string::npos)
        << program;
  }
  EXPECT_NE(text("userlist-completion.ps1").find("'/check', '--check'"), std::string::npos);
  EXPECT_NE(text("LICENSE.txt").find("Permission is hereby granted, free of charge"),
            std::string::npos);
  for (const char* page : {"userlist", "pickcol"}) {
    std::string manual = text(std::string(page) + ".txt");
    EXPECT_NE(manual.find(std::string(page) + " " USERLIST_VERSION), std::string::npos) << page;
  }
  // A version resource holds its strings in UTF-16.
  auto utf16 = [](const std::string& ascii) {
    std::string wide;
    for (char c : ascii) wide += std::string(1, c) + '\0';
    return wide;
  };
  const std::string objdump = OBJDUMP_PATH;
  for (const char* program : {"userlist", "pickcol"}) {
    std::string exe = text(std::string(program) + ".exe");
    EXPECT_NE(exe.find(utf16("ProductName")), std::string::npos) << program;
    EXPECT_NE(exe.find(utf16("bbs-userlist")), std::string::npos) << program;
    EXPECT_NE(exe.find(utf16("FileDescription")), std::string::npos) << program;
    EXPECT_NE(exe.find(utf16("ProductVersion") + std::string(2, '\0') + utf16(USERLIST_VERSION)),
              std::string::npos)
        << program;
    RunOptions sections;
    sections.args = {"-h", top + program + ".exe"};
    RunResult dump = RunProgram(objdump, sections);
    ASSERT_EQ(dump.exitCode, 0);
    EXPECT_EQ(dump.out.find(".debug_"), std::string::npos) << program << " keeps debug sections";
    EXPECT_NE(dump.out.find(".rsrc"), std::string::npos) << program;
    // Its manifest: the rights of whoever runs it and no virtualized copies
    // of files it may not write, every Windows from Vista on, long paths.
    const std::string manifest = ManifestOf(objdump, top + program + ".exe");
    EXPECT_NE(manifest.find("name=\"bbs-userlist." + std::string(program) + "\""),
              std::string::npos)
        << program << ":\n"
        << manifest;
    EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
              std::string::npos)
        << program;
    for (const char* os :
         {"e2011457-1546-43c5-a5fe-008deee3d3f0", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
          "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
          "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"}) {
      EXPECT_NE(manifest.find("<supportedOS Id=\"{" + std::string(os) + "}\"/>"), std::string::npos)
          << program << " " << os;
    }
    EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << program;
    EXPECT_EQ(manifest.rfind("</assembly>"), manifest.size() - 12) << program;
    // It still runs, as it came out of the zip.
    RunOptions version;
    version.args = {"--version"};
    RunResult run = RunExe(top + program + ".exe", version);
    EXPECT_EQ(run.out, std::string(program) + " " USERLIST_VERSION "\r\n");
  }
}

// Every text of the zip in Windows' words: the literal texts compiled into
// both programs (every message and usage line is made of them), what /? and
// --help print, and the README and manuals beside them. None names a Unix
// tool, a Unix terminal or a manual section; every line of the texts fits an
// 80-column console.
TEST(WindowsZip, EveryTextInWindowsWords) {
  REQUIRE_WINE();
  const std::string unzip = UNZIP_PATH;
  ASSERT_FALSE(unzip.empty()) << "unzip is missing";
  TempDir dir;
  RunOptions unpack;
  unpack.args = {"-q", WINDOWS_ZIP, "-d", dir.path};
  ASSERT_EQ(RunProgram(unzip, unpack).exitCode, 0) << WINDOWS_ZIP;
  const std::string top = dir.path + "/userlist/";
  auto text = [&](const std::string& name) {
    std::vector<std::uint8_t> bytes = ReadFileBytes(top + name);
    return std::string(bytes.begin(), bytes.end());
  };
  // The runs of printable ASCII that a program holds, as strings(1) finds them.
  auto literals = [](const std::string& bytes) {
    std::string all, run;
    for (char c : bytes) {
      if (c >= 0x20 && c < 0x7F) {
        run += c;
        continue;
      }
      if (run.size() >= 4) all += run + "\n";
      run.clear();
    }
    return all;
  };
  std::vector<std::pair<std::string, std::string>> texts;
  for (const char* program : {"userlist", "pickcol"}) {
    const std::string exe = top + program + ".exe";
    texts.emplace_back(std::string(program) + ".exe",
                       literals(text(std::string(program) + ".exe")));
    for (const char* option : {"/?", "--help"}) {
      RunOptions help;
      help.args = {option};
      RunResult run = RunExe(exe, help);
      EXPECT_EQ(run.exitCode, 0) << program << " " << option;
      texts.emplace_back(std::string(program) + " " + option, run.out + run.err);
    }
  }
  for (const char* name : {"README-Windows.txt", "userlist.txt", "pickcol.txt"}) {
    texts.emplace_back(name, text(name));
    std::istringstream lines(text(name));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      EXPECT_LE(line.size(), 79u) << name << " line " << number << ": " << line;
    }
  }
  const char* const unixWords[] = {"ulimit",      "zcat",    "terminal", "(1)",    "man userlist",
                                   "man pickcol", "| less",  "sudo ",    "iconv",  "/dev/",
                                   "chmod",       "SIGPIPE", "LC_ALL",   "apt-get"};
  for (const auto& [name, body] : texts) {
    std::string lower = body;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string word : unixWords) {
      for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::size_t at = lower.find(word);
      EXPECT_EQ(at, std::string::npos)
          << name << " says " << word << ": "
          << body.substr(at == std::string::npos ? 0 : at - std::min<std::size_t>(at, 60), 140);
    }
  }
}

// A Windows node under wine: locknode.exe locks a range with LockFileEx,
// which wine holds as an ordinary record lock on the Linux file, so the Linux
// userlist sees the node's lock. Stopped by its process id at the end.
struct WineNode {
  WineNode(const std::string& file, std::uint64_t start, std::uint64_t length, int holdMs,
           const std::string& update = "") {
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(input[0], 0);
      dup2(output[1], 1);
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      setenv("WINEDEBUG", "-all", 1);
      std::vector<std::string> args = {kWine,
                                       kLockNodeExe,
                                       ZPath(file),
                                       std::to_string(start),
                                       std::to_string(length),
                                       std::to_string(holdMs)};
      if (!update.empty()) args.push_back(ZPath(update));
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(kWine.c_str(), argv.data());
      _exit(127);
    }
    close(input[0]);
    close(output[1]);
    input_ = input[1];
    output_ = output[0];
    locked = NodeSays(output_, "locked");
  }
  // Waits for a node that lets go by itself.
  bool Finished() {
    int status = 0;
    bool done = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    pid = -1;
    return done;
  }
  ~WineNode() {
    if (input_ >= 0) close(input_);
    if (pid > 0) {
      long waited = 0;
      while (waitpid(pid, nullptr, WNOHANG) == 0 && waited < 5000) {
        usleep(20000);
        waited += 20;
      }
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
  }
  WineNode(const WineNode&) = delete;
  WineNode& operator=(const WineNode&) = delete;
  pid_t pid = -1;
  bool locked = false;

 private:
  int input_ = -1;
  int output_ = -1;
};

#define REQUIRE_WINE_NODE()                                                            \
  do {                                                                                 \
    REQUIRE_WINE();                                                                    \
    if (!FileExists(kLockNodeExe)) FAIL() << "locknode.exe is missing from the build"; \
  } while (0)

std::uint64_t RecordStart(int n) {
  return 256 + static_cast<std::uint64_t>(n - 1) * 256;
}

TEST(WindowsNodes, ALockedRecordIsWaitedForAndListedAsTheNodeLeftIt) {
  REQUIRE_WINE_NODE();
  TestBbs bbs;
  const int n = 6;
  UserRecord changed = bbs.users.records[n - 1];
  SetText(changed, user::alias, "Changed Under Wine");
  const std::string update = bbs.dir.path + "/update.bin";
  WriteFileBytes(update, std::vector<std::uint8_t>(changed.bytes, changed.bytes + kUserRecordSize));
  WineNode node(bbs.UserPath(), RecordStart(n), 256, 2000, update);
  ASSERT_TRUE(node.locked);
  RunOptions options;
  options.cwd = bbs.home;
  options.unsetEnv = {"KORVA"};
  RunResult run = RunProgram(USERLIST_PATH, options);
  EXPECT_TRUE(node.Finished());
  bbs.users.records[n - 1] = changed;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, FixedListing(InOrder(bbs.users)));
}

TEST(WindowsNodes, ARecordLockedForGoodFailsAfterTheAttempts) {
  REQUIRE_WINE_NODE();
  TestBbs bbs;
  bbs.config.timermethod = 3;
  bbs.Write();
  WineNode node(bbs.UserPath(), RecordStart(3), 256, -1);
  ASSERT_TRUE(node.locked);
  ExpectAHeldRecordToFail(bbs);
}

TEST(WindowsNodes, ALockElsewhereIsNoHindrance) {
  REQUIRE_WINE_NODE();
  TestBbs bbs;
  WineNode node(bbs.UserPath(), 100, 50, -1);
  ASSERT_TRUE(node.locked);
  ExpectTheSampleListed(bbs);
}

}  // namespace
