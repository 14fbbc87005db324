// userlist beside other programs that use the same files: region locks held
// for a while or for good, exclusive opens, and a node adding users while the
// listing runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "host/littleendian.h"
#include "recfile/fields.h"
#include "tests/support/busynode.h"
#include "tests/support/locker.h"
#include "tests/support/userlist_run.h"

namespace {

// The position of the k-th record in tree order, and that record's number.
int NumberOfInOrder(const TestBbs& bbs, std::size_t k) {
  const UserRecord wanted = InOrder(bbs.users)[k];
  for (std::size_t i = 0; i < bbs.users.records.size(); ++i) {
    if (std::memcmp(bbs.users.records[i].bytes, wanted.bytes, kUserRecordSize) == 0)
      return static_cast<int>(i + 1);
  }
  return 0;
}

// A node holds a record locked for a second and changes it before letting go.
// A lister that waits for the lock lists the new content; one that read
// through the lock would list the old. Timing bounds what this shows, not
// whether it passes: the node lets go 1.2 s after it locked, before the
// listing starts; a lister that is slow to reach the record finds it already
// changed and lists the same. The waits end about 1.5 s in, and a notice
// needs more than 2 s, which leaves a loaded machine 0.5 s to spare.
TEST(UserlistSharing, WaitsForALockedRecordAndListsItAsReleased) {
  for (LockKind kind : {LockKind::kProcess, LockKind::kOpenFile}) {
    TestBbs bbs;
    int n = NumberOfInOrder(bbs, 5);
    UserRecord changed = bbs.users.records[static_cast<std::size_t>(n - 1)];
    SetText(changed, user::alias, "Changed Under Lock");
    SetInt32(changed, user::calls, 99999);
    RunOptions options;
    options.cwd = bbs.home;
    options.unsetEnv = {"KORVA"};
    RunResult run = RunWhileANodeUpdates(bbs, bbs.UserPath(), n, changed, kind, options);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(ReadFileBytes(bbs.UserPath()) == UserFileBytes(bbs.users))
        << "only the node's change";
    EXPECT_EQ(run.out, FixedListing(InOrder(bbs.users))) << static_cast<int>(kind);
    EXPECT_EQ(run.err, kSampleWidthNotice) << "a short wait is not worth a notice";
  }
}

// A record held until userlist tells of its wait: what was listed before it
// has reached the reader of the pipe by then, and one notice on standard
// error says why nothing moves. The node lets go when it sees the notice,
// not after a guessed time, so the wait is always long enough to be told.
TEST(UserlistSharing, WhileWaitingTheListingSoFarIsOutAndANoticeSaysWhy) {
  TestBbs bbs;
  const std::size_t last = bbs.users.records.size() - 1;
  int n = NumberOfInOrder(bbs, last);  // the rightmost record: its ancestors are listed first
  Locker node(bbs.UserPath(), RecordStart(bbs.users, n), 256, -1);
  const pid_t holder = node.pid;  // the notice names it; Release forgets it
  std::size_t listedAtNotice = 0;
  RunOptions options;
  options.onOutput = [&](const RunResult& sofar) {
    if (listedAtNotice == 0 && !sofar.err.empty()) {
      listedAtNotice = sofar.out.size();
      node.Release();
    }
  };
  RunResult run = RunUserlist(bbs, {}, options);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, FixedListing(InOrder(bbs.users)));
  const std::uint64_t start = RecordStart(bbs.users, n);
  EXPECT_EQ(run.err, "userlist: waiting for another node to release bytes " +
                         std::to_string(start) + "-" + std::to_string(start + 255) +
                         " of the user file DATA\\USER.QRD (process " + std::to_string(holder) +
                         ")\r\n" + kSampleWidthNotice);
  // Every line listed before the walk first reached the locked record (all
  // before it but its left subtree) was written out before the first wait.
  UserFileImage leftOfLocked = bbs.users;
  leftOfLocked.root = ReadInt32(bbs.users.records[static_cast<std::size_t>(n - 1)], user::left);
  const std::vector<UserRecord> order = InOrder(bbs.users);
  const std::size_t before = last - InOrder(leftOfLocked).size();
  ASSERT_GT(before, 0u);
  EXPECT_EQ(listedAtNotice, FixedListing({order.begin(), order.begin() + before}).size())
      << "the lines before the wait were held back";
  EXPECT_GE(run.endMs, 2000) << "the notice comes after two seconds of waiting";
}

// A node rotates the tree at the record the walk is about to enter, after
// the walk has read that record's parent and followed its left link: the
// walk misses the users the rotation moved up, and the parent's left link,
// read again when the walk comes back to it, no longer is the one it
// followed. The listing tells a tree that changed, not links that reach no
// further. The tree: MIKE (record 4) at the root, CARL (2) left of it, GARY
// (3) right of CARL, HANK (1) right of GARY; the rotation makes GARY the
// root's left child with CARL left of it.
TEST(UserlistSharing, ARotationUnderTheWalkIsToldAsAChange) {
  TestBbs bbs;
  auto user = [](const char* name, std::int32_t left, std::int32_t right) {
    UserRecord record{};
    SetText(record, user::name, name);
    SetInt32(record, user::left, left);
    SetInt32(record, user::right, right);
    return record;
  };
  bbs.users.records = {user("HANK", 0, 0), user("CARL", 0, 3), user("GARY", 0, 1),
                       user("MIKE", 2, 0)};
  bbs.users.root = 4;
  bbs.Write();
  // CARL and GARY after the rotation, written as the node lets go of them.
  std::vector<std::uint8_t> update;
  for (const UserRecord& record : {user("CARL", 0, 0), user("GARY", 2, 1)})
    update.insert(update.end(), record.bytes, record.bytes + kUserRecordSize);
  Locker node(bbs.UserPath(), RecordStart(bbs.users, 2), 2 * kUserRecordSize, -1,
              LockKind::kProcess, update);
  bool rotated = false;
  RunOptions options;
  options.cwd = bbs.home;
  options.unsetEnv = {"KORVA"};
  options.onOutput = [&](const RunResult& sofar) {
    if (rotated || sofar.err.empty()) return;
    rotated = true;
    // The walk waits for CARL, having read MIKE: MIKE's left link moves on.
    std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
    WriteUint32LE(bytes.data() + RecordStart(bbs.users, 4) + user::left.offset, 3);
    WriteFileBytes(bbs.UserPath(), bytes);
    node.Release();
  };
  RunResult run = RunProgram(kUserlist, options);
  ASSERT_TRUE(rotated) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, FixedListing({user("CARL", 0, 0), user("MIKE", 3, 0)}));
  EXPECT_NE(run.err.find("userlist: listed 2 of the 4 users the file holds: the tree changed "
                         "while it was listed (a node was writing)"),
            std::string::npos)
      << run.err;
}

// A record of the test trees: its name and links.
UserRecord Linked(const char* name, std::int32_t left, std::int32_t right) {
  UserRecord record{};
  SetText(record, user::name, name);
  SetInt32(record, user::left, left);
  SetInt32(record, user::right, right);
  return record;
}

// A node rotates the tree left at NICK (record 2), the root PAUL's left
// child, while the walk, having listed NICK, waits for CARL (3), NICK's
// right child: NICK lets go of CARL's left subtree (BOB, 1), and CARL takes
// NICK as its left child as the node lets go of it. The walk then meets
// CARL's link back to NICK, which it has listed: no damage, for the link it
// followed from NICK to CARL is gone. The second look reads the walk's path
// again and says so, though the root, the size and CARL's own link are as
// the walk saw them.
TEST(UserlistSharing, ALoopThatARotationMadeIsToldAsAChange) {
  TestBbs bbs;
  bbs.users.records = {Linked("BOB", 0, 0), Linked("NICK", 0, 3), Linked("CARL", 1, 0),
                       Linked("PAUL", 2, 0)};
  bbs.users.root = 4;
  bbs.Write();
  const UserRecord carl = Linked("CARL", 2, 0);
  std::vector<std::uint8_t> update(carl.bytes, carl.bytes + kUserRecordSize);
  Locker node(bbs.UserPath(), RecordStart(bbs.users, 3), kUserRecordSize, -1, LockKind::kProcess,
              update);
  bool rotated = false;
  RunOptions options;
  options.cwd = bbs.home;
  options.unsetEnv = {"KORVA"};
  options.onOutput = [&](const RunResult& sofar) {
    if (rotated || sofar.err.empty()) return;
    rotated = true;
    std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
    WriteUint32LE(bytes.data() + RecordStart(bbs.users, 2) + user::right.offset, 1);
    WriteFileBytes(bbs.UserPath(), bytes);
    node.Release();
  };
  RunResult run = RunProgram(kUserlist, options);
  ASSERT_TRUE(rotated) << run.err;
  EXPECT_EQ(run.exitCode, 4) << run.err;
  EXPECT_EQ(run.out, FixedListing({Linked("NICK", 0, 3)}));
  EXPECT_EQ(ExplanationLine(run.err),
            "userlist: the user file DATA\\USER.QRD (" + bbs.UserPath() +
                ") changed while it was listed: the right links from record 2 lead to record 3 no "
                "more, as the walk followed them (a node was writing); run userlist again");
}

// A node rotates the tree at its root NICK (record 1), whose right link it
// has moved to CARL's left subtree (BOB, 4) already when the listing starts:
// the walk lists ALAN, NICK and BOB, and no more. The rest of the rotation
// (CARL takes NICK as its left child, the header names CARL) comes while
// the listing pauses for its second look, and the notice says the tree
// changed, not that its links reach no more.
TEST(UserlistSharing, FewerUsersMidRotationIsToldAsAChange) {
  TestBbs bbs;
  bbs.users.records = {Linked("NICK", 2, 4), Linked("ALAN", 0, 0), Linked("CARL", 4, 0),
                       Linked("BOB", 0, 0)};
  bbs.users.root = 1;
  bbs.Write();
  bool rotated = false;
  RunOptions options;
  options.cwd = bbs.home;
  options.unsetEnv = {"KORVA"};
  options.args = {"/d"};
  options.onOutput = [&](const RunResult& sofar) {
    if (rotated || sofar.out.empty()) return;
    rotated = true;
    std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
    WriteUint32LE(bytes.data() + RecordStart(bbs.users, 3) + user::left.offset, 1);
    WriteUint32LE(bytes.data() + 12, 3);
    WriteFileBytes(bbs.UserPath(), bytes);
  };
  RunResult run = RunProgram(kUserlist, options);
  ASSERT_TRUE(rotated) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            DelimitedListing({Linked("ALAN", 0, 0), Linked("NICK", 2, 4), Linked("BOB", 0, 0)}));
  EXPECT_EQ(run.err,
            "userlist: listed 3 of the 4 users the file holds: the tree changed while it was "
            "listed (a node was writing); run userlist again, or userlist --scan lists them "
            "all\r\n");
}

TEST(UserlistSharing, ARegionLockedForGoodFailsAfterTheWaits) {
  TestBbs bbs;
  bbs.config.timermethod = 3;  // waits return at once
  bbs.Write();
  int n = NumberOfInOrder(bbs, 7);
  std::vector<UserRecord> order = InOrder(bbs.users);
  std::vector<UserRecord> before(order.begin(), order.begin() + 7);
  // The record is read as soon as the walk reaches it; a record above it in
  // the tree may come first, so the lines before are a prefix of the listing.
  Locker node(bbs.UserPath(), RecordStart(bbs.users, n) + 100, 1, -1, LockKind::kProcessRead);
  RunResult run = RunUserlist(bbs, {});
  EXPECT_EQ(run.exitCode, 2);
  // CHLOE BEAUMONT's line, third in order, is one of those listed, and 343
  // characters wide.
  EXPECT_EQ(ToolLines(run.err),
            WidthNotice(1, 14, "CHLOE BEAUMONT", "downloads does not fit its column") +
                "READ Error 33 on file DATA\\USER.QRD\r\nI/O Error Code = 33\r\n");
  const std::string& lines = run.out;
  EXPECT_EQ(FixedListing(InOrder(bbs.users)).substr(0, lines.size()), lines);
  EXPECT_LE(lines.size(), FixedListing(before).size());
}

// --wait bounds the waits on the DOS clock: with 0, one attempt and the
// failure at once; with 1, about a second of waits, then the same lines and
// exit code as after all the attempts. Without it the waits take a minute.
TEST(UserlistSharing, WaitBoundsTheWaitsForAHeldRecord) {
  TestBbs bbs;  // the sample's timer method is the DOS clock's, which waits
  int n = NumberOfInOrder(bbs, 7);
  Locker node(bbs.UserPath(), RecordStart(bbs.users, n) + 100, 1, -1, LockKind::kProcessRead);
  RunResult failed;
  for (const char* seconds : {"0", "1"}) {
    RunResult run = RunUserlist(bbs, {"--wait", seconds});
    EXPECT_EQ(run.exitCode, 2) << seconds;
    EXPECT_NE(run.err.find("READ Error 33 on file DATA\\USER.QRD\r\nI/O Error Code = 33\r\n"),
              std::string::npos)
        << run.err;
    if (*seconds == '0') {
      EXPECT_LT(run.endMs, 900) << "no wait";
      failed = run;
    } else {
      EXPECT_GE(run.endMs, 1000) << "a second of waits";
      EXPECT_LT(run.endMs, 5000) << "and no more than about that";
    }
  }
  // The waits are what --wait changes: the lines listed before are the same.
  RunResult again = RunUserlist(bbs, {"--wait=0"});
  EXPECT_TRUE(again.out == failed.out);
  for (const char* bad : {"-1", "1.5", "86401", "soon", ""}) {
    RunResult refused = RunUserlist(bbs, {std::string("--wait=") + bad});
    EXPECT_EQ(refused.exitCode, 64) << bad;
    EXPECT_EQ(refused.out, "");
  }
}

TEST(UserlistSharing, LockedHeadersAndNodeRecords) {
  struct Case {
    const char* what;
    std::string file;
    std::uint64_t start;
    std::string expected;
  };
  TestBbs layout;
  const Case cases[] = {
      {"user file header", "USER.QRD", 2,
       "READ Error 33 on file DATA\\USER.QRD\r\nI/O Error Code = 33\r\n"},
      {"user tree root", "USER.QRD", 12,
       "READ Error 33 on file DATA\\USER.QRD\r\nI/O Error Code = 33\r\n"},
      {"alias block", "ALIAS.QRD", 200,
       "READ Error 33 on file DATA\\ALIAS.QRD\r\nI/O Error Code = 33\r\n"},
      {"node record", "NODES.QRD", 128,
       "READ Error 33 on file DATA\\NODES.QRD\r\nI/O Error Code = 33\r\n"},
      {"node growth", "NODES.QRD", 3 * 128 + 5,
       "WRITE Error 33 on file DATA\\NODES.QRD\r\nI/O Error Code = 33\r\n"},
  };
  for (const Case& c : cases) {
    TestBbs bbs;
    bbs.config.timermethod = 3;
    bbs.config.nodecount = 4;  // two records to add to the node file
    bbs.Write();
    WriteFileBytes(bbs.NodePath(), NodeFileBytes(3));
    Locker node(bbs.data + "/" + c.file, c.start, 1, -1);
    RunResult run = RunUserlist(bbs, {"/l"});
    EXPECT_EQ(run.exitCode, 2) << c.what;
    EXPECT_EQ(run.out, c.start == 12 ? LegendText() : "") << c.what;
    EXPECT_EQ(ToolLines(run.err), c.expected) << c.what;
  }
}

// One DOS emulator marks a deny-write or deny-all open with a lock of the byte
// at 4 GiB; a deny-none open for reading and writing conflicts with it.
TEST(UserlistSharing, FilesHeldExclusivelyCannotBeOpened) {
  TestBbs bbs;
  {
    Locker node(bbs.UserPath(), 0x100000000ULL, 1, -1);
    RunResult run = RunUserlist(bbs, {});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ToolLines(run.err), "Could not open CONFIG File.\r\nI/O Error Code = 5\r\n");
  }
  {
    Locker node(bbs.home + "/CONFIG.QRD", 0x100000000ULL, 1, -1, LockKind::kOpenFile);
    RunResult run = RunUserlist(bbs, {});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ToolLines(run.err), "Could not open CONFIG File.\r\n");
  }
  {
    // Held exclusively, the alias file is simply not opened.
    Locker node(bbs.AliasPath(), 0x100000000ULL, 1, -1);
    RunResult run = RunUserlist(bbs, {});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, FixedListing(InOrder(bbs.users)));
  }
}

// A node that adds users while the listing runs: each new record is written
// at the end of the file under a lock of its range, then linked in as the
// right child of the last one, under a lock of that record. Every listing
// must end well and show the original users in order, perhaps with some of
// the new ones after them.
TEST(UserlistSharing, ListsWhileANodeAppendsUsers) {
  TestBbs bbs;
  constexpr int kOriginal = 20000;
  constexpr int kAppended = 400;
  bbs.users.records.assign(kOriginal, UserRecord{});
  for (int i = 0; i < kOriginal; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "U%07d", i);
    SetText(bbs.users.records[static_cast<std::size_t>(i)], user::name, name);
  }
  LinkChain(bbs.users.records, false);  // the names are in order: a right chain
  bbs.users.root = 1;
  bbs.config.timermethod = 2;
  bbs.Write();
  // The original records in order: the last is the current rightmost.
  int last = kOriginal;
  pid_t appender = fork();
  if (appender == 0) {
    int fd = open(bbs.UserPath().c_str(), O_RDWR);
    for (int i = 0; i < kAppended; ++i) {
      UserRecord record{};
      char name[16];
      std::snprintf(name, sizeof name, "V%07d", i);
      SetText(record, user::name, name);
      off_t end = lseek(fd, 0, SEEK_END);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = end;
      lock.l_len = 256;
      fcntl(fd, F_SETLKW, &lock);
      if (pwrite(fd, record.bytes, 256, end) != 256) _exit(1);
      lock.l_type = F_UNLCK;
      fcntl(fd, F_SETLK, &lock);
      int number = static_cast<int>((end - 256) / 256) + 1;
      off_t parent = 256 + static_cast<off_t>(last - 1) * 256;
      lock.l_type = F_WRLCK;
      lock.l_start = parent;
      fcntl(fd, F_SETLKW, &lock);
      std::uint8_t link[4];
      WriteUint32LE(link, static_cast<std::uint32_t>(number));
      if (pwrite(fd, link, 4, parent + 5) != 4) _exit(1);
      usleep(500);
      lock.l_type = F_UNLCK;
      fcntl(fd, F_SETLK, &lock);
      last = number;
      usleep(3000);
    }
    _exit(0);
  }
  const std::string original = FixedListing(InOrder(bbs.users));
  int status = 0;
  int runs = 0;
  for (bool appending = true; appending || runs < 2; ++runs) {
    appending = waitpid(appender, &status, WNOHANG) == 0;
    int run = runs;
    RunOptions options;
    options.args = {};
    options.cwd = bbs.home;
    options.unsetEnv = {"KORVA"};
    RunResult result = RunProgram(kUserlist, options);
    EXPECT_EQ(result.exitCode, 0) << run;
    EXPECT_EQ(result.err, "") << run;
    ASSERT_GE(result.out.size(), original.size()) << run;
    EXPECT_TRUE(result.out.compare(0, original.size(), original) == 0) << run;
    EXPECT_EQ(result.out.size() % 344, 0u) << run;
    for (std::size_t at = original.size(); at < result.out.size(); at += 344) {
      EXPECT_EQ(result.out[at], 'V') << run;
      EXPECT_EQ(result.out.substr(at + 342, 2), "\r\n") << run;
    }
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The file holds what the node wrote and nothing else: the original records
  // but for the one link it set, then the new ones.
  std::vector<std::uint8_t> after = ReadFileBytes(bbs.UserPath());
  UserFileImage expected = bbs.users;
  SetInt32(expected.records[kOriginal - 1], user::right, kOriginal + 1);
  for (int i = 0; i < kAppended; ++i) {
    UserRecord record{};
    char name[16];
    std::snprintf(name, sizeof name, "V%07d", i);
    SetText(record, user::name, name);
    if (i + 1 < kAppended) SetInt32(record, user::right, kOriginal + i + 2);
    expected.records.push_back(record);
  }
  std::vector<std::uint8_t> written = UserFileBytes(expected);
  WriteUint32LE(written.data() + 8, kOriginal);  // the header's record count, which the node leaves
  EXPECT_TRUE(after == written);
  // The last full listing shows every user.
  RunOptions options;
  options.cwd = bbs.home;
  options.unsetEnv = {"KORVA"};
  EXPECT_EQ(RunProgram(kUserlist, options).out, FixedListing(InOrder(expected)));
}

}  // namespace

namespace {

// A node that comes up while the listing grows the node file: after
// delayUs it writes its record, all 0xAA, at byte `at` under a lock of its
// range, as a node does, and ends.
pid_t NodeWritingItsRecord(const std::string& path, off_t at, int delayUs) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  usleep(static_cast<useconds_t>(delayUs));
  int fd = open(path.c_str(), O_RDWR);
  if (fd < 0) _exit(1);
  std::vector<std::uint8_t> record(kNodeRecordSize, 0xAA);
  PutLocked(fd, at, record.data(), record.size());
  _exit(0);
}

}  // namespace

// A BBS whose node file holds record 0 alone, to grow to records 0 to 3
// (512 bytes), and what it must hold once the listing has grown it and a
// node has written its record, all 0xAA, at byte `at`.
struct GrowingNodeFile {
  TestBbs bbs;
  std::vector<std::uint8_t> before = std::vector<std::uint8_t>(kNodeRecordSize, 0x11);
  GrowingNodeFile() {
    bbs.config.nodecount = 3;
    bbs.config.nodenum = 0;
    bbs.Write();
  }
  void Reset() const { WriteFileBytes(bbs.NodePath(), before); }
  std::vector<std::uint8_t> Expected(off_t at) const {
    std::vector<std::uint8_t> expected = before;
    expected.resize(std::max<std::size_t>(512, static_cast<std::size_t>(at) + kNodeRecordSize), 0);
    std::fill(expected.begin() + at, expected.begin() + at + kNodeRecordSize, 0xAA);
    return expected;
  }
};

// The node file's growth races a node writing its record under a lock, the
// record the growth must add (1) or one past the end it needs (5): whoever
// comes first, no byte of the node's is lost, and the growth adds zeros
// only where the file had no byte.
TEST(UserlistSharing, TheNodeFileGrowthNeverWritesOverANodesRecord) {
  constexpr int kRaces = 1000;
  GrowingNodeFile nodes;
  std::uint32_t seed = 2027;
  for (int race = 0; race < kRaces; ++race) {
    const std::int32_t record = race % 2 == 0 ? 1 : 5;
    const off_t at = static_cast<off_t>(record) * kNodeRecordSize;
    nodes.Reset();
    seed = seed * 1103515245 + 12345;
    // userlist reaches the growth a millisecond or two after it starts.
    pid_t node =
        NodeWritingItsRecord(nodes.bbs.NodePath(), at, static_cast<int>(seed >> 16) % 3000);
    RunResult run = RunUserlist(nodes.bbs, {"/d"});
    int status = 0;
    waitpid(node, &status, 0);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::uint8_t> after = ReadFileBytes(nodes.bbs.NodePath());
    ASSERT_TRUE(after == nodes.Expected(at))
        << "race " << race << ": record " << record << " is "
        << (after.size() > static_cast<std::size_t>(at) ? int{after[at]} : -1)
        << " at its first byte, the file " << after.size() << " bytes";
  }
}

// A node that has locked its record, past the file's end, when the listing
// looks at the node file's size, and writes it as it lets go: the growth
// waits for the lock, as for any other write, and then adds zeros only after
// the record. A record past the end the growth needs is no hindrance.
TEST(UserlistSharing, TheNodeFileGrowthWaitsForANodeComingUp) {
  GrowingNodeFile nodes;
  for (std::int32_t record : {1, 2, 5}) {
    const off_t at = static_cast<off_t>(record) * kNodeRecordSize;
    nodes.Reset();
    std::vector<std::uint8_t> update(kNodeRecordSize, 0xAA);
    Locker node(nodes.bbs.NodePath(), static_cast<std::uint64_t>(at), kNodeRecordSize, 300,
                LockKind::kProcess, update);
    RunResult run = RunUserlist(nodes.bbs, {"/d"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    node.Release();
    EXPECT_TRUE(ReadFileBytes(nodes.bbs.NodePath()) == nodes.Expected(at)) << record;
  }
}
