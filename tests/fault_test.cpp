// Every host call of a normal run, failed in turn with every kind of DOS
// failure: the program ends with the message and exit code its failure rules
// give, retries what another node can be holding, and leaves the user and
// alias files as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/doserror.h"
#include "tests/support/userlist_run.h"

namespace {

const std::string kFaultyUserlist = USERLIST_FAULTS_PATH;

struct Call {
  std::string kind;
  std::string what;
};

std::vector<Call> ReadLog(const std::string& path) {
  std::vector<Call> calls;
  std::ifstream log(path);
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    std::size_t number = 0;
    Call call;
    fields >> number >> call.kind >> call.what;
    calls.push_back(call);
  }
  return calls;
}

std::string Explanation(std::uint16_t number) {
  if (number == 4) {
    return "This error may be due to lack of file handles. Increase the FILES= statement\r\n"
           "in your CONFIG.SYS file, reboot your system and try again.\r\n\r\n";
  }
  return number == 100 ? kShortReadExplanation : "";
}

std::string IoErrorLines(std::uint16_t number) {
  return "I/O Error Code = " + std::to_string(number) + "\r\n" + Explanation(number);
}

class FaultWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.users.records.resize(6);
    bbs.users.root = LinkByName(bbs.users.records);
    bbs.config.nodecount = 3;  // the node file grows by two records
    bbs.config.timermethod = 3;
    bbs.Write();
    WriteFileBytes(bbs.NodePath(), NodeFileBytes(2));
    listing = FixedListing(InOrder(bbs.users));
  }

  RunResult RunWithFault(std::size_t k, std::uint16_t number, const std::string& log) {
    WriteFileBytes(bbs.NodePath(), NodeFileBytes(2));
    RunOptions options;
    options.setEnv = {{"HOST_FAULT", std::to_string(k) + ":" + std::to_string(number)},
                      {"HOST_FAULT_LOG", log}};
    std::remove(log.c_str());
    return RunUserlist(bbs, {}, options, kFaultyUserlist);
  }

  TestBbs bbs;
  std::string listing;
};

TEST_F(FaultWalk, EveryCallFailsInOrder) {
  const std::string log = bbs.dir.path + "/calls.log";
  RunResult normal = RunWithFault(0, 0, log);
  ASSERT_EQ(normal.exitCode, 0);
  ASSERT_EQ(normal.out, listing);
  const std::vector<Call> calls = ReadLog(log);
  ASSERT_GT(calls.size(), 40u);

  const std::uint16_t numbers[] = {2, 3, 4, 5, 6, 33, 100, 101, 162};
  int tried = 0;
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    const Call& call = calls[k - 1];
    const std::string previous = k >= 2 ? calls[k - 2].kind : "";
    const std::string next = k < calls.size() ? calls[k].kind : "";
    bool shareProbe =
        call.kind == "lockprobe" && previous == "open" && calls[k - 2].what == call.what;
    for (std::uint16_t n : numbers) {
      RunResult run = RunWithFault(k, n, log);
      ++tried;
      std::string where = "call " + std::to_string(k) + " " + call.kind + " " + call.what +
                          " failing with " + std::to_string(n);
      std::uint16_t openResult =
          shareProbe && n == kDosLockViolation ? std::uint16_t{kDosAccessDenied} : n;
      bool held = n == kDosAccessDenied || n == kDosLockViolation;
      bool reading =
          (call.kind == "read" || (call.kind == "lockprobe" && !shareProbe && next == "read"));
      bool writing =
          (call.kind == "write" || (call.kind == "lockprobe" && !shareProbe && next == "write"));
      std::string runTime =
          "Runtime error " + std::to_string(n) + " (" + DosResultText(n) + ") on ";

      if (call.kind == "find" || call.kind == "close" ||
          ((call.kind == "open" || shareProbe) && call.what == "DATA\\ALIAS.QRD")) {
        // The search is made again through KORVA; close errors and a missing
        // alias file change nothing.
        EXPECT_EQ(run.exitCode, 0) << where;
        EXPECT_EQ(run.out, listing) << where;
      } else if (call.kind == "open" || shareProbe) {
        EXPECT_EQ(run.exitCode, 3) << where;
        std::string expected = "Could not open CONFIG File.\r\n";
        if (call.what == "DATA\\USER.QRD") expected += IoErrorLines(openResult);
        EXPECT_EQ(run.out, "") << where;
        EXPECT_EQ(ToolLines(run.err), expected) << where;
      } else if (call.what == "CONFIG.QRD" || call.kind == "size" || call.kind == "output") {
        EXPECT_EQ(run.exitCode, n) << where;
        EXPECT_EQ(run.out, "") << where;
        EXPECT_EQ(ToolLines(run.err),
                  runTime + (call.kind == "output" ? "standard output" : call.what) + "\r\n")
            << where;
      } else if (reading || writing) {
        bool recovers = held || (reading && n == kDosShortRead);
        if (recovers) {
          EXPECT_EQ(run.exitCode, 0) << where;
          EXPECT_EQ(run.out, listing) << where;
          // The next call on a file is the retry's probe of the same file, or
          // for a short read the size refresh; before a retry's wait what has
          // been listed is written out.
          std::vector<Call> faulted = ReadLog(log);
          std::size_t after = k;
          while (after < faulted.size() && faulted[after].kind == "output") ++after;
          ASSERT_GT(faulted.size(), after) << where;
          EXPECT_EQ(faulted[after].kind, held ? "lockprobe" : "size") << where;
          EXPECT_EQ(faulted[after].what, call.what) << where;
        } else {
          EXPECT_EQ(run.exitCode, 2) << where;
          std::string failure = std::string(reading ? "READ" : "WRITE") + " Error " +
                                std::to_string(n) + " on file " + call.what + "\r\n" +
                                IoErrorLines(n);
          EXPECT_EQ(ToolLines(run.err), failure) << where;
          const std::string& before = run.out;
          EXPECT_EQ(before.size() % 344, 0u) << where;
          EXPECT_EQ(listing.substr(0, before.size()), before) << where;
        }
      } else {
        ADD_FAILURE() << "no rule for " << where;
      }
    }
  }
  RecordProperty("fault_points", tried);
  std::printf("%d fault points tried over %zu host calls\n", tried, calls.size());
}

}  // namespace
