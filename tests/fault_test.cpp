// Every host call of a run, failed in turn with every kind of DOS failure:
// the program ends with exactly the standard-error lines and exit code that
// the fault table (tests/support/faultwalk.cpp) gives for that call and
// number, retries what another node can be holding, and leaves the user and
// alias files as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recfile/fields.h"
#include "tests/support/faultwalk.h"
#include "tests/support/userlist_run.h"

namespace {

const std::string kFaultyUserlist = USERLIST_FAULTS_PATH;

class FaultWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFaultWalkBbs(bbs);
    walker.run = [this](std::size_t k, std::uint16_t n) { return RunWithFault(k, n); };
    walker.log = log;
    walker.paths = {bbs.home + "/CONFIG.QRD", bbs.home + "/NODES.QRD", bbs.data + "/NODES.QRD",
                    bbs.data + "/USER.QRD", bbs.data + "/ALIAS.QRD"};
    walker.listing = FixedListing(InOrder(bbs.users));
  }

  RunResult RunWithFault(std::size_t k, std::uint16_t number) {
    WriteFileBytes(bbs.NodePath(), NodeFileBytes(2));
    RunOptions options;
    options.setEnv = {{"HOST_FAULT", std::to_string(k) + ":" + std::to_string(number)},
                      {"HOST_FAULT_LOG", log}};
    std::remove(log.c_str());
    return RunUserlist(bbs, {}, options, kFaultyUserlist);
  }

  TestBbs bbs;
  std::string log = bbs.dir.path + "/calls.log";
  FaultWalker walker;
};

TEST_F(FaultWalk, EveryCallFailsInOrder) {
  const std::vector<Call> calls = walker.NormalCalls();
  ASSERT_GT(calls.size(), 30u);  // the log is whole: the run opens, probes, reads and writes
  int tried = 0;
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    for (const auto& [n, text] : kDosTexts) {
      walker.Check(calls, k, n);
      ++tried;
    }
  }
  std::printf("%d fault points tried over %zu host calls\n", tried, calls.size());
}

// A retry after a wait, or after the size refresh of a short read, makes its
// calls again on the same file: first the probe of the range (or the size
// query), never a step further on.
TEST_F(FaultWalk, RetriesStartAgainOnTheSameFile) {
  const std::vector<Call> calls = walker.NormalCalls();
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    if (calls[k - 1].kind != "read" || calls[k - 1].what != "DATA\\USER.QRD") continue;
    for (std::uint16_t n : {33, 100}) {
      RunWithFault(k, n);
      std::vector<Call> faulted = ReadFaultLog(log);
      std::size_t after = k;
      while (after < faulted.size() && faulted[after].kind == "output") ++after;
      ASSERT_GT(faulted.size(), after);
      EXPECT_EQ(faulted[after].kind, n == 33 ? "lockprobe" : "size") << k;
      EXPECT_EQ(faulted[after].what, "DATA\\USER.QRD") << k;
    }
  }
}

// The size refresh after a short read: an alias file too short for its
// block is read short, and the refresh's calls, failed in turn, end as the
// table gives: a failed size query is a run-time error that names the bytes
// the read wanted; a second handle that will not open changes nothing.
TEST_F(FaultWalk, TheSizeRefreshOfAShortRead) {
  std::vector<std::uint8_t> alias = ReadFileBytes(bbs.AliasPath());
  alias.resize(100);
  WriteFileBytes(bbs.AliasPath(), alias);
  walker.listing = "";
  const std::string range = "12-267";
  const std::string shortRead = "READ Error 100 on file DATA\\ALIAS.QRD\r\n" + IoErrorLines(100) +
                                "userlist: cannot read the alias file DATA\\ALIAS.QRD (" +
                                bbs.data + "/ALIAS.QRD): the file ends before bytes " + range +
                                "; it is shorter than its header or a link says, and may be "
                                "damaged\r\n";
  RunResult normal = RunWithFault(0, 0);
  EXPECT_EQ(normal.err, shortRead);
  std::vector<Call> calls = ReadFaultLog(log);
  std::size_t first = 0;
  for (std::size_t k = calls.size(); k > 0; --k) {
    if (calls[k - 1].kind == "size" && calls[k - 1].what == "DATA\\ALIAS.QRD") first = k;
  }
  ASSERT_GT(first, 0u) << "the short read makes a size refresh";
  int sizes = 0;
  // The refresh's calls: two size queries, the second handle's open, its
  // share probe and its close; then the read is tried again.
  for (std::size_t k = first; k <= calls.size() && calls[k - 1].kind != "lockprobe"; ++k) {
    const Call& call = calls[k - 1];
    for (std::uint16_t n : {5, 162}) {
      std::string where =
          "call " + std::to_string(k) + " " + call.kind + " failing with " + std::to_string(n);
      RunResult run = RunWithFault(k, n);
      EXPECT_EQ(run.out, "") << where;
      if (call.kind != "size") {
        EXPECT_EQ(run.exitCode, 2) << where;
        EXPECT_EQ(run.err, shortRead) << where;
        continue;
      }
      EXPECT_EQ(run.exitCode, n) << where;
      EXPECT_EQ(run.err, IoErrorLines(100) + "Runtime error " + std::to_string(n) + " (" +
                             kDosTexts.at(n) + ") on DATA\\ALIAS.QRD\r\n" +
                             "userlist: cannot take the size of the alias file DATA\\ALIAS.QRD (" +
                             bbs.data + "/ALIAS.QRD): " + kDosTexts.at(n) +
                             " (a fault injected by a test), after the file ended before bytes " +
                             range + "\r\n")
          << where;
    }
    sizes += call.kind == "size";
  }
  EXPECT_EQ(sizes, 2) << "the first handle's size and the second's";
}

// 64 is the usage error's code and nothing else's: a run-time error whose
// DOS number would end in it (64, network name deleted) ends with 59.
TEST_F(FaultWalk, NoRunTimeErrorEndsWithTheUsageCode) {
  const std::vector<Call> calls = walker.NormalCalls();
  std::size_t output = 0;
  for (std::size_t k = 1; k <= calls.size() && output == 0; ++k) {
    if (calls[k - 1].kind == "output") output = k;
  }
  ASSERT_GT(output, 0u);
  for (std::uint16_t n : {64, 320}) {
    RunResult run = RunWithFault(output, n);
    EXPECT_EQ(run.exitCode, 59) << n;
    EXPECT_EQ(run.err.rfind("Runtime error " + std::to_string(n) +
                                " (I/O error) on standard "
                                "output\r\n",
                            0),
              0u)
        << run.err;
  }
}

}  // namespace
