// userlist beside a peer it did not write: a BBS data folder shared by a real
// smbd on loopback, whose SMB client holds record locks on USER.QRD. smbd
// holds such a lock on the server's file as an ordinary record lock, which
// userlist must wait for like any node's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "recfile/fields.h"
#include "tests/support/samba.h"
#include "tests/support/userlist_run.h"

namespace {

// The sample's user file: 256-byte records after a 256-byte header.
std::uint64_t RecordStart(int n) {
  return RecordStart(UserFileImage{}, n);
}

class SambaPeers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("smbd") || !OnPath("smbclient")) return;
    MakeDir(work.path + "/smb");
    chmod(bbs.dir.path.c_str(), 0755);
    server = std::make_unique<SambaServer>(work.path + "/smb", bbs.home);
  }
  TestBbs bbs;
  TempDir work;
  std::unique_ptr<SambaServer> server;
};

// A client locks a record through the share, and the record is changed and
// the lock let go once the listing tells of its wait (after two seconds of
// it): the listing waits, tells of the wait, and shows the record as the
// client left it. The release follows the notice, not a guessed time, so
// the wait is always long enough to be told.
TEST_F(SambaPeers, ARecordLockedThroughTheShareIsWaitedFor) {
  REQUIRE_SAMBA();
  ASSERT_TRUE(server->ready) << "smbd did not start";
  const int n = 4;
  SmbClient client(server->port, "DATA/USER.QRD", bbs.UserPath());
  ASSERT_TRUE(client.open);
  ASSERT_TRUE(client.Lock(RecordStart(n), 256)) << "the lock is not visible in /proc/locks";
  UserRecord changed = bbs.users.records[n - 1];
  SetText(changed, user::alias, "Changed Over SMB");
  bool released = false;
  RunOptions options;
  options.cwd = bbs.home;
  options.unsetEnv = {"KORVA"};
  options.onOutput = [&](const RunResult& sofar) {
    if (released || sofar.err.empty()) return;
    released = true;
    std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
    std::copy(changed.bytes, changed.bytes + kUserRecordSize, bytes.begin() + RecordStart(n));
    WriteFileBytes(bbs.UserPath(), bytes);
    if (!client.Unlock(RecordStart(n), 256)) ADD_FAILURE() << "smbclient did not answer the unlock";
  };
  RunResult run = RunProgram(kUserlist, options);
  bbs.users.records[n - 1] = changed;
  EXPECT_TRUE(released);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, FixedListing(InOrder(bbs.users)));
  EXPECT_EQ(run.err.rfind("userlist: waiting for another node to release bytes", 0), 0u) << run.err;
  EXPECT_TRUE(ReadFileBytes(bbs.AliasPath()) == AliasFileBytes(SampleUsers()));
}

TEST_F(SambaPeers, ARecordLockedForGoodFailsAfterTheAttempts) {
  REQUIRE_SAMBA();
  ASSERT_TRUE(server->ready) << "smbd did not start";
  bbs.config.timermethod = 3;
  bbs.Write();
  SmbClient client(server->port, "DATA/USER.QRD", bbs.UserPath());
  ASSERT_TRUE(client.open && client.Lock(RecordStart(2), 256));
  ExpectAHeldRecordToFail(bbs);
}

// A lock on bytes that no read of the listing touches changes nothing.
TEST_F(SambaPeers, ALockElsewhereIsNoHindrance) {
  REQUIRE_SAMBA();
  ASSERT_TRUE(server->ready) << "smbd did not start";
  SmbClient client(server->port, "DATA/USER.QRD", bbs.UserPath());
  ASSERT_TRUE(client.open && client.Lock(100, 50));
  ExpectTheSampleListed(bbs);
}

}  // namespace
