// userlist beside a peer it did not write: a BBS data folder shared by a real
// smbd on loopback, whose SMB client holds record locks on USER.QRD. smbd
// holds such a lock on the server's file as an ordinary record lock, which
// userlist must wait for like any node's.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fixture/userfields.h"
#include "tests/support/userlist_run.h"

namespace {

bool OnPath(const char* program) {
  RunOptions probe;
  probe.args = {"-c", std::string("command -v ") + program};
  return RunProgram("/bin/sh", probe).exitCode == 0;
}

#define REQUIRE_SAMBA()                                                                      \
  do {                                                                                       \
    if (!OnPath("smbd") || !OnPath("smbclient")) {                                           \
      if (std::getenv("CI") != nullptr) FAIL() << "smbd or smbclient is missing";            \
      GTEST_SKIP() << "smbd and smbclient (Debian's samba and smbclient) are not installed"; \
    }                                                                                        \
  } while (0)

long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// A port on loopback that nothing listens on now.
int FreePort() {
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return ntohs(address.sin_port);
}

bool Accepts(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return connected;
}

// smbd as a child of the test: loopback only, an unprivileged port, every
// folder of its own under the test's folder, one guest-writable share. It is
// stopped by its process id when the test ends, however it ends.
struct SambaServer {
  SambaServer(const std::string& work, const std::string& share) {
    port = FreePort();
    const char* user = getpwuid(geteuid())->pw_name;
    for (const char* folder : {"state", "lock", "cache", "private", "pid", "log"})
      MakeDir(work + "/" + folder);
    std::string conf = work + "/smb.conf";
    std::ofstream(conf) << "[global]\n"
                        << "  server role = standalone server\n"
                        << "  map to guest = Bad User\n"
                        << "  guest account = " << user << "\n"
                        << "  smb ports = " << port << "\n"
                        << "  interfaces = 127.0.0.1\n  bind interfaces only = yes\n"
                        << "  server min protocol = NT1\n  unix extensions = yes\n"
                        << "  disable netbios = yes\n  load printers = no\n"
                        << "  printing = bsd\n  printcap name = /dev/null\n"
                        << "  disable spoolss = yes\n"
                        << "  state directory = " << work << "/state\n"
                        << "  lock directory = " << work << "/lock\n"
                        << "  cache directory = " << work << "/cache\n"
                        << "  private dir = " << work << "/private\n"
                        << "  pid directory = " << work << "/pid\n"
                        << "  ncalrpc dir = " << work << "/state/ncalrpc\n"
                        << "  log file = " << work << "/log/log.%m\n"
                        << "  passdb backend = tdbsam:" << work << "/private/passdb.tdb\n"
                        << "[bbs]\n  path = " << share << "\n"
                        << "  guest ok = yes\n  read only = no\n  force user = " << user << "\n";
    pid = fork();
    if (pid == 0) {
      int log = open((work + "/smbd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(log, 1);
      dup2(log, 2);
      setpgid(0, 0);
      execlp("smbd", "smbd", "--foreground", "--no-process-group", "--debug-stdout", "-s",
             conf.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    long deadline = NowMs() + 20000;
    while (!Accepts(port) && NowMs() < deadline) usleep(50000);
    ready = Accepts(port);
  }
  ~SambaServer() {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    kill(pid, SIGTERM);
    long deadline = NowMs() + 5000;
    while (waitpid(pid, nullptr, WNOHANG) == 0 && NowMs() < deadline) usleep(20000);
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  SambaServer(const SambaServer&) = delete;
  SambaServer& operator=(const SambaServer&) = delete;
  pid_t pid = -1;
  int port = 0;
  bool ready = false;
};

// An SMB client of the share, smbclient driven through a pseudo-terminal
// (it answers a pipe only at its end), holding a record lock on a file.
struct SmbLock {
  SmbLock(int port, const std::string& file, const std::string& hostFile, std::uint64_t start,
          std::uint64_t length)
      : start_(start), length_(length) {
    terminal_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(terminal_);
    unlockpt(terminal_);
    std::string side = ptsname(terminal_);
    pid = fork();
    if (pid == 0) {
      setsid();
      int screen = open(side.c_str(), O_RDWR);
      dup2(screen, 0);
      dup2(screen, 1);
      dup2(screen, 2);
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      std::string service = "//127.0.0.1/bbs";
      std::string portText = std::to_string(port);
      execlp("smbclient", "smbclient", service.c_str(), "-p", portText.c_str(), "-N", "-m", "NT1",
             "--option=client min protocol=NT1", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (!AwaitPrompt()) return;
    Say("posix");
    if (!AwaitPrompt()) return;
    Say("posix_open " + file + " 0666");
    if (!AwaitFileNumber()) return;
    Say("lock " + fnum_ + " w " + Hex(start) + " " + Hex(length));
    if (!AwaitPrompt()) return;
    struct stat info;
    stat(hostFile.c_str(), &info);
    long deadline = NowMs() + 10000;
    while (!(locked = LockVisible(info.st_ino)) && NowMs() < deadline) usleep(20000);
  }
  void Unlock() {
    Say("unlock " + fnum_ + " " + Hex(start_) + " " + Hex(length_));
    if (!AwaitPrompt()) ADD_FAILURE() << "smbclient did not answer the unlock";
  }
  ~SmbLock() {
    if (pid > 0) {
      Say("quit");
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(terminal_);
  }
  SmbLock(const SmbLock&) = delete;
  SmbLock& operator=(const SmbLock&) = delete;

  pid_t pid = -1;
  bool locked = false;

 private:
  static std::string Hex(std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
  }
  void Say(const std::string& line) {
    std::string text = line + "\n";
    if (write(terminal_, text.data(), text.size()) < 0) {
      // The reads that follow time out and the test fails with its reason.
    }
  }
  // Reads what smbclient says until found() finds something in it; found()
  // returns where that ends, or npos.
  template <typename Find>
  bool Await(Find found) {
    long deadline = NowMs() + 20000;
    while (NowMs() < deadline) {
      std::size_t end = found(said_);
      if (end != std::string::npos) {
        said_ = said_.substr(end);
        return true;
      }
      pollfd ready{terminal_, POLLIN, 0};
      if (poll(&ready, 1, 200) <= 0) continue;
      char buffer[4096];
      ssize_t count = read(terminal_, buffer, sizeof buffer);
      if (count <= 0) return false;
      said_.append(buffer, static_cast<std::size_t>(count));
    }
    return false;
  }
  // The prompt, "smb: \> " or "smb: /> ".
  bool AwaitPrompt() {
    return Await([](const std::string& text) {
      std::size_t at = text.find("smb: ");
      if (at == std::string::npos) return std::string::npos;
      std::size_t end = text.find("> ", at);
      return end == std::string::npos ? end : end + 2;
    });
  }
  // "fnum N" of posix_open.
  bool AwaitFileNumber() {
    return Await([this](const std::string& text) {
      std::size_t at = text.find("fnum ");
      if (at == std::string::npos) return std::string::npos;
      std::size_t end = at + 5;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      if (end == at + 5 || end == text.size()) return std::string::npos;
      fnum_ = text.substr(at + 5, end - at - 5);
      return end;
    });
  }
  // A lock of smbd's on the file's range, as /proc/locks shows it.
  bool LockVisible(ino_t inode) const {
    std::ifstream locks("/proc/locks");
    std::string line;
    std::string key(":");
    key += std::to_string(inode);
    key += ' ';
    key += std::to_string(start_);
    key += ' ';
    while (std::getline(locks, line)) {
      if (line.find(key) != std::string::npos) return true;
    }
    return false;
  }

  int terminal_ = -1;
  std::uint64_t start_;
  std::uint64_t length_;
  std::string fnum_;
  std::string said_;
};

std::uint64_t RecordStart(int n) {
  return 256 + static_cast<std::uint64_t>(n - 1) * 256;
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
  SmbLock client(server->port, "DATA/USER.QRD", bbs.UserPath(), RecordStart(n), 256);
  ASSERT_TRUE(client.locked) << "the lock is not visible in /proc/locks";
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
    client.Unlock();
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
  SmbLock client(server->port, "DATA/USER.QRD", bbs.UserPath(), RecordStart(2), 256);
  ASSERT_TRUE(client.locked);
  RunOptions options;
  options.timeoutMs = 20000;
  RunResult run = RunUserlist(bbs, {}, options);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ToolLines(run.err), "READ Error 33 on file DATA\\USER.QRD\r\nI/O Error Code = 33\r\n");
}

// A lock on bytes that no read of the listing touches changes nothing.
TEST_F(SambaPeers, ALockElsewhereIsNoHindrance) {
  REQUIRE_SAMBA();
  ASSERT_TRUE(server->ready) << "smbd did not start";
  SmbLock client(server->port, "DATA/USER.QRD", bbs.UserPath(), 100, 50);
  ASSERT_TRUE(client.locked);
  RunResult run = RunUserlist(bbs, {});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out == ReferenceText("sample-fixed.txt"));
  EXPECT_EQ(run.err, kSampleWidthNotice);
}

}  // namespace
