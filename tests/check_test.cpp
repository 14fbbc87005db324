// The check's second look, in process, over a real user file: a clock whose
// pause changes the file shows what the check makes of a file that nodes
// change between its pass and its second look.
#include "userfile/check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixture/bbsfiles.h"
#include "recfile/fields.h"
#include "render/checkreport.h"
#include "support/hostclock.h"
#include "tests/support/bbsdir.h"

namespace {

// A clock that moves only when a wait sleeps, and does what the test asks
// at every sleep: a node writing while the check pauses.
struct NodeClock {
  static std::uint64_t now;
  static std::function<void()> atSleep;
  static std::uint64_t Now() { return now; }
  static void SleepUntil(std::uint64_t deadline) {
    if (deadline > now) now = deadline;
    if (atSleep) atSleep();
  }
};
std::uint64_t NodeClock::now = 0;
std::function<void()> NodeClock::atSleep;
constexpr TestClock kNodeClock = {NodeClock::Now, NodeClock::SleepUntil};

struct CheckOfFile {
  TestBbs bbs;
  CheckReport report;
  int sleeps = 0;

  Error Run() {
    Waiting waiting;
    waiting.timerMethod = kTimerBiosService;
    ScopedHostClock clock(kNodeClock);
    UserFiles files;
    Error opened = OpenUserFileAlone(files, bbs.UserPath(), waiting);
    if (opened) return opened;
    Error checked = CheckUserFile(files, waiting, CodePage::k437, &report);
    CloseUserFiles(files);
    return checked;
  }
};

// The root's links, written into the file as a node writes them.
void SetRootLinks(TestBbs& bbs, std::int32_t left, std::int32_t right) {
  std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
  std::size_t record = 256 + static_cast<std::size_t>(bbs.users.root - 1) * 256;
  for (int i = 0; i < 4; ++i) {
    bytes[record + user::left.offset + i] = static_cast<std::uint8_t>(left >> (8 * i));
    bytes[record + user::right.offset + i] = static_cast<std::uint8_t>(right >> (8 * i));
  }
  WriteFileBytes(bbs.UserPath(), bytes);
}

// The root lets go of its left subtree, or takes it back.
void SetRootLeft(TestBbs& bbs, std::int32_t left) {
  SetRootLinks(bbs, left, ReadInt32(bbs.users.records[0], user::right));
}

// Each kind of damage, in a file that holds still, is told after one pass
// and one pause: no pass is made again.
TEST(CheckSecondLook, DamageThatHoldsStillIsToldAfterOnePause) {
  struct Case {
    const char* what;
    std::function<void(TestBbs&)> damage;
    Verdict verdict;
  };
  const Case cases[] = {
      {"a lost subtree", [](TestBbs& bbs) { SetRootLeft(bbs, 0); }, Verdict::kUnreached},
      {"a link past the end", [](TestBbs& bbs) { SetRootLeft(bbs, 999); }, Verdict::kDamaged},
      {"a loop to the root",
       [](TestBbs& bbs) {
         SetInt32(bbs.users.records[1], user::right, 1);
         bbs.Write();
       },
       Verdict::kDamaged},
      {"a wiped record",
       [](TestBbs& bbs) {
         bbs.users.records[4] = UserRecord{};
         bbs.Write();
       },
       Verdict::kDamaged},
  };
  for (const Case& c : cases) {
    CheckOfFile check;
    c.damage(check.bbs);
    NodeClock::atSleep = [&] { ++check.sleeps; };
    ASSERT_TRUE(check.Run().ok()) << c.what;
    EXPECT_EQ(VerdictOf(check.report), c.verdict) << c.what;
    // A pause is two sleeps: to the fresh tick, then its time.
    EXPECT_EQ(check.sleeps, 2) << c.what;
  }
}

TEST(CheckSecondLook, AFindingThatAWriteUndoesIsNoDamage) {
  CheckOfFile check;
  std::int32_t left = ReadInt32(check.bbs.users.records[0], user::left);
  SetRootLeft(check.bbs, 0);
  // A node links the subtree in again while the check pauses.
  NodeClock::atSleep = [&] {
    if (++check.sleeps == 1) SetRootLeft(check.bbs, left);
  };
  ASSERT_TRUE(check.Run().ok());
  EXPECT_EQ(VerdictOf(check.report), Verdict::kSound);
  EXPECT_EQ(check.report.reached, 22u);
}

TEST(CheckSecondLook, AFileThatNeverHoldsStillGetsAVerdictOfItsOwn) {
  CheckOfFile check;
  const UserRecord& root = check.bbs.users.records[0];
  const std::int32_t left = ReadInt32(root, user::left);
  const std::int32_t right = ReadInt32(root, user::right);
  ASSERT_NE(left, 0);
  ASSERT_NE(right, 0);
  // The root holds one of its subtrees at a time, the other at every pause:
  // every pass finds records no link reaches, and every second look finds
  // the root's links changed.
  SetRootLinks(check.bbs, 0, right);
  NodeClock::atSleep = [&] {
    if (++check.sleeps % 2 == 0) return;
    bool holdsLeft = (check.sleeps / 2) % 2 == 0;
    SetRootLinks(check.bbs, holdsLeft ? left : 0, holdsLeft ? 0 : right);
  };
  ASSERT_TRUE(check.Run().ok());
  ASSERT_TRUE(check.report.changing.has_value());
  EXPECT_EQ(VerdictOf(check.report), Verdict::kChanging);
  EXPECT_EQ(check.report.changing->passes, 5);
  EXPECT_GE(check.report.changing->records, 1u);
  EXPECT_EQ(check.report.unreached.count, 0u) << "no finding of a changing file is told";
  std::string text = CheckReportText(check.report);
  EXPECT_NE(text.find("\nverdict: the file changed while it was read: "), std::string::npos)
      << text;
  EXPECT_NE(text.find("in each of 5 passes; nothing can be told of a file that nodes change as "
                      "it is read: run the check when the nodes are idle, or on a copy of the "
                      "file\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("User/Balance"), std::string::npos);
  std::string json = CheckReportJson(check.report);
  EXPECT_NE(json.find("\"verdict\":\"changed while read\",\"passes\":5,\"changed\":{"),
            std::string::npos)
      << json;
}

}  // namespace
