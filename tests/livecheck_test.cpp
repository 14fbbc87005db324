// The check and the listing beside writer nodes that keep a sound tree: two
// local nodes that add users, rewrite records and rotate the tree, and,
// where Samba is installed, one that takes its locks through a share, while
// userlist --check, or the listing, runs again and again. No check may call
// the file damaged or advise a rebuild, no listing its tree; once the nodes
// are done, the check says sound and the listing is whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/littleendian.h"
#include "recfile/fields.h"
#include "tests/support/busynode.h"
#include "tests/support/samba.h"
#include "tests/support/userlist_run.h"

namespace {

constexpr int kStartUsers = 1500;
constexpr off_t kBase = 256;

off_t RecordStart(std::int32_t n) {
  return static_cast<off_t>(RecordStart(UserFileImage{}, n));
}

// A node of a BBS whose nodes share one user file: it keeps no copy of the
// tree, but changes it from the file as it stands, under a lock of bytes
// that no reader reads (between the headers and the first record), as the
// nodes of one BBS take turns at their tree; each record it writes, under a
// lock of the record's range.
class SharedNode {
 public:
  // A node whose writes of a link take pauseUs more, as a node under a DOS
  // emulator or beyond a slow share does between the writes of one change.
  SharedNode(const std::string& path, int id, int pauseUs = 0)
      : id_(id), pauseUs_(pauseUs), random_(static_cast<unsigned>(id)) {
    fd_ = open(path.c_str(), O_RDWR);
    tree_.root = [this] { return Root(); };
    tree_.link = [this](std::int32_t n, Int32Field side) { return ReadInt32(Record(n), side); };
    tree_.name = [this](std::int32_t n) { return Name(Record(n)); };
    tree_.setLink = [this](std::int32_t n, Int32Field side, std::int32_t value) {
      SetLink(n, side, value);
    };
  }
  ~SharedNode() { close(fd_); }

  // Its work, at random; a node that holds no record rotates in its stead.
  void Run(double seconds, bool holds = true) {
    auto rotate = [this] { WithTree([this] { RotateSomewhere(tree_, random_); }); };
    std::function<void()> hold = [this] { HoldBriefly(fd_, RecordStart(RandomRecord())); };
    WorkFor(static_cast<long>(seconds * 1000), random_,
            {[this] { WithTree([this] { Append(); }); }, [this] { Rewrite(); }, rotate,
             holds ? hold : rotate});
  }

 private:
  template <typename Change>
  void WithTree(Change change) {
    LockBytes(fd_, 24, 8, F_WRLCK);
    change();
    LockBytes(fd_, 24, 8, F_UNLCK);
  }

  UserRecord Record(std::int32_t n) {
    UserRecord record;
    if (pread(fd_, record.bytes, 256, RecordStart(n)) != 256) std::abort();
    return record;
  }

  std::int32_t Root() {
    std::uint8_t bytes[4];
    if (pread(fd_, bytes, 4, 12) != 4) std::abort();
    return ReadInt32LE(bytes);
  }

  std::int32_t Records() {
    struct stat info;
    fstat(fd_, &info);
    return static_cast<std::int32_t>((info.st_size - kBase) / 256);
  }

  std::int32_t RandomRecord() {
    return static_cast<std::int32_t>(1 + random_() % static_cast<unsigned>(Records()));
  }

  // A link of record n, or the root for n 0.
  void SetLink(std::int32_t n, Int32Field field, std::int32_t value) {
    std::uint8_t bytes[4];
    WriteUint32LE(bytes, static_cast<std::uint32_t>(value));
    PutLocked(fd_, n == 0 ? 12 : RecordStart(n) + field.offset, bytes, 4);
    if (pauseUs_ > 0) usleep(static_cast<useconds_t>(pauseUs_));
  }

  static std::string Name(const UserRecord& record) {
    TextView name = ReadText(record, user::name);
    return std::string(reinterpret_cast<const char*>(name.chars), name.length);
  }

  void Append() {
    UserRecord record{};
    char name[32];
    std::snprintf(name, sizeof name, "N%d-%06d", id_, added_++);
    SetText(record, user::name, name);
    std::int32_t n = Records() + 1;
    PutLocked(fd_, RecordStart(n), record.bytes, 256);
    LinkNewRecord(tree_, n);
  }

  // The calls of a record, and nothing else of it.
  void Rewrite() {
    std::int32_t n = RandomRecord();
    std::uint8_t calls[4];
    WriteUint32LE(calls, random_() % 99999);
    PutLocked(fd_, RecordStart(n) + user::calls.offset, calls, 4);
  }

  int id_;
  int pauseUs_;
  int added_ = 0;
  std::mt19937 random_;
  int fd_;
  NodeTree tree_;
};

// A node that takes its record locks through the Samba share, and rewrites
// the calls of the record it holds.
void RunSambaNode(int port, const std::string& hostFile, double seconds) {
  SmbClient client(port, "DATA/USER.QRD", hostFile);
  if (!client.open) _exit(1);
  int fd = open(hostFile.c_str(), O_RDWR);
  std::mt19937 random(99);
  long end = NowMs() + static_cast<long>(seconds * 1000);
  while (NowMs() < end) {
    std::int32_t n = static_cast<std::int32_t>(1 + random() % kStartUsers);
    if (!client.Lock(static_cast<std::uint64_t>(RecordStart(n)), 256)) _exit(2);
    std::uint8_t calls[4];
    WriteUint32LE(calls, random() % 99999);
    if (pwrite(fd, calls, 4, RecordStart(n) + user::calls.offset) != 4) _exit(3);
    if (!client.Unlock(static_cast<std::uint64_t>(RecordStart(n)), 256)) _exit(4);
    usleep(20000);
  }
  close(fd);
  _exit(0);
}

// A BBS of kStartUsers users, linked by name, and its writer nodes: two
// local ones and, where Samba is installed, one through a share, at work for
// SOAK_SECONDS from the start.
struct LiveBbs {
  TestBbs bbs;
  std::unique_ptr<SambaServer> server;
  TempDir work;
  std::vector<pid_t> writers;

  LiveBbs() {
    bbs.users.records.clear();
    std::vector<int> order(kStartUsers);
    for (int i = 0; i < kStartUsers; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    for (int i : order) {
      UserRecord record{};
      char name[16];
      std::snprintf(name, sizeof name, "U%06d", i);
      SetText(record, user::name, name);
      SetInt32(record, user::calls, i);
      bbs.users.records.push_back(record);
    }
    bbs.users.root = LinkByName(bbs.users.records);
    bbs.config.timermethod = 2;
    bbs.Write();
  }

  // False when the share could not be had where it must be. The local
  // nodes hold records for a moment, or rotate in their stead, and pause
  // pauseUs after each link they write.
  bool Start(int locals = 2, bool holds = true, int pauseUs = 0) {
    if (OnPath("smbd") && OnPath("smbclient")) {
      chmod(bbs.dir.path.c_str(), 0755);
      MakeDir(work.path + "/smb");
      server = std::make_unique<SambaServer>(work.path + "/smb", bbs.home);
      if (!server->ready) return false;
    } else if (std::getenv("CI") != nullptr) {
      return false;
    }
    const double seconds = SoakSeconds();
    for (int id = 1; id <= locals; ++id) {
      pid_t pid = fork();
      if (pid == 0) {
        SharedNode(bbs.UserPath(), id, pauseUs).Run(seconds, holds);
        _exit(0);
      }
      writers.push_back(pid);
    }
    if (server) {
      pid_t pid = fork();
      if (pid == 0) RunSambaNode(server->port, bbs.UserPath(), seconds);
      writers.push_back(pid);
    }
    return true;
  }

  bool Writing() const {
    bool writing = false;
    for (pid_t pid : writers) writing |= waitpid(pid, nullptr, WNOHANG) == 0;
    return writing;
  }

  // Waits for the nodes; whether each ended well.
  void Join() {
    int status = 0;
    for (pid_t pid : writers) {
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }

  RunOptions In(std::vector<std::string> args) const {
    RunOptions options;
    options.cwd = bbs.home;
    options.unsetEnv = {"KORVA"};
    options.args = std::move(args);
    return options;
  }
};

TEST(LiveCheck, NoCheckCallsALiveSoundFileDamaged) {
  LiveBbs live;
  ASSERT_TRUE(live.Start()) << "smbd did not start, or smbd or smbclient is missing";
  int checks = 0, sound = 0, changing = 0;
  const RunOptions options = live.In({"--check"});
  for (bool writing = true; writing;) {
    writing = live.Writing();
    RunResult run = RunProgram(kUserlist, options);
    if (std::getenv("LIVECHECK_DEBUG")) std::printf("%ld ms exit %d\n", run.endMs, run.exitCode);
    ++checks;
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 13) << run.exitCode << "\n" << run.out;
    EXPECT_EQ(run.out.find("User/Balance"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("error:"), std::string::npos) << run.out;
    sound += run.exitCode == 0;
    changing += run.exitCode == 13;
  }
  live.Join();
  std::printf("live check: %d checks beside %zu nodes, %d sound, %d changing\n", checks,
              live.writers.size(), sound, changing);
  EXPECT_GE(checks, 2);
  // Once the nodes are done, the tree they left is sound.
  RunResult last = RunProgram(kUserlist, options);
  EXPECT_EQ(last.exitCode, 0) << last.out;
  EXPECT_NE(last.out.find("\nverdict: sound\n"), std::string::npos) << last.out;
}

// The listing beside the same nodes, which rotate the tree (its root too)
// as they go: no listing's own explanation calls the tree damaged, says
// that its links reach no more, or sends the user to a rebuild or a check.
// A listing that a rotation cut short ends as the tree changed while it was
// listed.
TEST(LiveListing, NoListingCallsALiveSoundTreeDamaged) {
  LiveBbs live;
  // Three local nodes that rotate where the others hold records, and take a
  // moment over each link they write: a listing meets a rotation half-way
  // under its walk every few runs.
  ASSERT_TRUE(live.Start(3, false, 2000)) << "smbd did not start, or smbd or smbclient is missing";
  int listings = 0, whole = 0, fewer = 0, cut = 0;
  RunOptions options = live.In({});
  options.stdoutPath = "/dev/null";
  for (bool writing = true; writing;) {
    writing = live.Writing();
    RunResult run = RunProgram(kUserlist, options);
    ++listings;
    const std::string& err = run.err;
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 2 || run.exitCode == 4) << run.exitCode << "\n"
                                                                             << err;
    for (const char* word : {"is damaged", "links reach no more", "User/Balance", "--check"}) {
      EXPECT_EQ(err.find(word), std::string::npos) << err;
    }
    if (run.exitCode != 0) {
      EXPECT_NE(err.find("changed while it was listed"), std::string::npos) << err;
    }
    whole += run.exitCode == 0 && err.empty();
    fewer += run.exitCode == 0 && !err.empty();
    cut += run.exitCode != 0;
  }
  live.Join();
  std::printf("live listing: %d listings beside %zu nodes, %d whole, %d fewer, %d cut short\n",
              listings, live.writers.size(), whole, fewer, cut);
  EXPECT_GE(listings, 2);
  RunResult last = RunProgram(kUserlist, options);
  EXPECT_EQ(last.exitCode, 0) << last.err;
  EXPECT_EQ(last.err, "");
}

}  // namespace
