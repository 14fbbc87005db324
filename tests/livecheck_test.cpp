// The check beside writer nodes that keep a sound tree: two local nodes
// that add users, rewrite records and rotate the tree, and, where Samba is
// installed, one that takes its locks through a share, while userlist
// --check runs again and again. No check may call the file damaged or advise
// a rebuild; once the nodes are done, the check says sound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/littleendian.h"
#include "recfile/fields.h"
#include "tests/support/samba.h"
#include "tests/support/userlist_run.h"

namespace {

constexpr int kStartUsers = 1500;
constexpr off_t kBase = 256;

int SoakSeconds() {
  const char* value = std::getenv("SOAK_SECONDS");
  return value != nullptr ? std::atoi(value) : 3;
}

off_t RecordStart(std::int32_t n) {
  return kBase + static_cast<off_t>(n - 1) * 256;
}

void Lock(int fd, off_t start, off_t length, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  fcntl(fd, type == F_UNLCK ? F_SETLK : F_SETLKW, &lock);
}

// A node of a BBS whose nodes share one user file: it keeps no copy of the
// tree, but changes it from the file as it stands, under a lock of bytes
// that no reader reads (between the headers and the first record), as the
// nodes of one BBS take turns at their tree; each record it writes, under a
// lock of the record's range.
class SharedNode {
 public:
  SharedNode(const std::string& path, int id) : id_(id), random_(static_cast<unsigned>(id)) {
    fd_ = open(path.c_str(), O_RDWR);
  }
  ~SharedNode() { close(fd_); }

  void Run(double seconds) {
    long end = NowMs() + static_cast<long>(seconds * 1000);
    while (NowMs() < end) {
      switch (random_() % 4) {
        case 0:
          WithTree([this] { Append(); });
          break;
        case 1:
          Rewrite();
          break;
        case 2:
          WithTree([this] { Rotate(); });
          break;
        default:
          HoldBriefly();
          break;
      }
      usleep(200);
    }
  }

 private:
  template <typename Change>
  void WithTree(Change change) {
    Lock(fd_, 24, 8, F_WRLCK);
    change();
    Lock(fd_, 24, 8, F_UNLCK);
  }

  void Put(off_t at, const void* bytes, std::size_t count) {
    Lock(fd_, at, static_cast<off_t>(count), F_WRLCK);
    if (pwrite(fd_, bytes, count, at) != static_cast<ssize_t>(count)) std::abort();
    Lock(fd_, at, static_cast<off_t>(count), F_UNLCK);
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

  // A link of record n, or the root for n 0.
  void SetLink(std::int32_t n, Int32Field field, std::int32_t value) {
    std::uint8_t bytes[4];
    WriteUint32LE(bytes, static_cast<std::uint32_t>(value));
    Put(n == 0 ? 12 : RecordStart(n) + field.offset, bytes, 4);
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
    Put(RecordStart(n), record.bytes, 256);
    std::int32_t at = Root();
    for (;;) {
      UserRecord here = Record(at);
      Int32Field side = strcasecmp(name, Name(here).c_str()) < 0 ? user::left : user::right;
      std::int32_t next = ReadInt32(here, side);
      if (next == 0) {
        SetLink(at, side, n);
        return;
      }
      at = next;
    }
  }

  // The calls of a record, and nothing else of it.
  void Rewrite() {
    std::int32_t n = static_cast<std::int32_t>(1 + random_() % static_cast<unsigned>(Records()));
    std::uint8_t calls[4];
    WriteUint32LE(calls, random_() % 99999);
    Put(RecordStart(n) + user::calls.offset, calls, 4);
  }

  // A left rotation, its three links written so that the tree on disk never
  // has a cycle.
  void Rotate() {
    std::int32_t parent = 0, n = Root();
    Int32Field parentSide = user::left;
    for (int depth = static_cast<int>(random_() % 12); depth > 0; --depth) {
      Int32Field side = random_() % 2 ? user::left : user::right;
      std::int32_t next = ReadInt32(Record(n), side);
      if (next == 0) break;
      parent = n;
      parentSide = side;
      n = next;
    }
    std::int32_t child = ReadInt32(Record(n), user::right);
    if (child == 0) return;
    SetLink(n, user::right, ReadInt32(Record(child), user::left));
    SetLink(child, user::left, n);
    SetLink(parent, parentSide, child);
  }

  void HoldBriefly() {
    std::int32_t n = static_cast<std::int32_t>(1 + random_() % static_cast<unsigned>(Records()));
    Lock(fd_, RecordStart(n), 256, F_WRLCK);
    usleep(1000);
    Lock(fd_, RecordStart(n), 256, F_UNLCK);
  }

  int id_;
  int added_ = 0;
  std::mt19937 random_;
  int fd_;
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

TEST(LiveCheck, NoCheckCallsALiveSoundFileDamaged) {
  TestBbs bbs;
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

  std::unique_ptr<SambaServer> server;
  TempDir work;
  if (OnPath("smbd") && OnPath("smbclient")) {
    chmod(bbs.dir.path.c_str(), 0755);
    MakeDir(work.path + "/smb");
    server = std::make_unique<SambaServer>(work.path + "/smb", bbs.home);
    ASSERT_TRUE(server->ready) << "smbd did not start";
  } else if (std::getenv("CI") != nullptr) {
    FAIL() << "smbd or smbclient is missing";
  }
  const double seconds = SoakSeconds();
  std::vector<pid_t> writers;
  for (int id = 1; id <= 2; ++id) {
    pid_t pid = fork();
    if (pid == 0) {
      SharedNode(bbs.UserPath(), id).Run(seconds);
      _exit(0);
    }
    writers.push_back(pid);
  }
  if (server) {
    pid_t pid = fork();
    if (pid == 0) RunSambaNode(server->port, bbs.UserPath(), seconds);
    writers.push_back(pid);
  }

  int checks = 0, sound = 0, changing = 0;
  RunOptions options;
  options.cwd = bbs.home;
  options.unsetEnv = {"KORVA"};
  options.args = {"--check"};
  for (bool writing = true; writing;) {
    writing = false;
    for (pid_t pid : writers) writing |= waitpid(pid, nullptr, WNOHANG) == 0;
    RunResult run = RunProgram(kUserlist, options);
    if (std::getenv("LIVECHECK_DEBUG")) std::printf("%ld ms exit %d\n", run.endMs, run.exitCode);
    ++checks;
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 13) << run.exitCode << "\n" << run.out;
    EXPECT_EQ(run.out.find("User/Balance"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("error:"), std::string::npos) << run.out;
    sound += run.exitCode == 0;
    changing += run.exitCode == 13;
  }
  int status = 0;
  for (pid_t pid : writers) {
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::printf("live check: %d checks beside %zu nodes, %d sound, %d changing\n", checks,
              writers.size(), sound, changing);
  EXPECT_GE(checks, 2);
  // Once the nodes are done, the tree they left is sound.
  RunResult last = RunProgram(kUserlist, options);
  EXPECT_EQ(last.exitCode, 0) << last.out;
  EXPECT_NE(last.out.find("\r\nverdict: sound\r\n"), std::string::npos) << last.out;
}

}  // namespace
