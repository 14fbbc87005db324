// smbd and smbclient as the tests' SMB peers.
#include "tests/support/samba.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>

#include "tests/support/bbsdir.h"
#include "tests/support/run.h"

namespace {

// A port on loopback that nothing listens on now.
int FreePort() {
  // Port 0 in the bind lets the kernel pick an unused port, and getsockname reads back which one.
  // Closing the socket releases the port so that smbd can bind it.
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

// Makes a full TCP connection and drops it at once, which is how the SambaServer constructor
// learns that smbd is listening.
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

// Hexadecimal without a prefix, as smbclient's lock and unlock commands read their numbers: 4096
// becomes "1000".
std::string Hex(std::uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

// The shell's own command -v does the search and exits with 0 when it finds something. The name
// goes into the shell text unquoted, so it must be a plain word.
bool OnPath(const char* program) {
  RunOptions probe;
  probe.args = {"-c", std::string("command -v ") + program};
  return RunProgram("/bin/sh", probe).exitCode == 0;
}

SambaServer::SambaServer(const std::string& work, const std::string& share) {
  port = FreePort();
  // The test's own user is both the guest account and the forced user, so an smbd without root's
  // rights has no other user to switch to.
  const char* user = getpwuid(geteuid())->pw_name;
  for (const char* folder : {"state", "lock", "cache", "private", "pid", "log"})
    MakeDir(work + "/" + folder);
  std::string conf = work + "/smb.conf";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before smbd is started to read it.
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
    // A process group of its own lets the destructor signal smbd and the processes it forks
    // through -pid; --no-process-group keeps smbd from making another.
    setpgid(0, 0);
    execlp("smbd", "smbd", "--foreground", "--no-process-group", "--debug-stdout", "-s",
           conf.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Tries every 50 ms for up to 20 s. If smbd could not be started, the wait runs out and ready
  // stays false.
  long deadline = NowMs() + 20000;
  while (!Accepts(port) && NowMs() < deadline) usleep(50000);
  ready = Accepts(port);
}

SambaServer::~SambaServer() {
  // After a failed fork pid is -1, and -pid would then name process 1.
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  kill(pid, SIGTERM);
  long deadline = NowMs() + 5000;
  while (waitpid(pid, nullptr, WNOHANG) == 0 && NowMs() < deadline) usleep(20000);
  // Children of smbd may outlive it, so the whole group is killed even when smbd itself ended in
  // time.
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

SmbClient::SmbClient(int port, const std::string& file, const std::string& hostFile)
    : hostFile_(hostFile) {
  terminal_ = posix_openpt(O_RDWR | O_NOCTTY);
  grantpt(terminal_);
  unlockpt(terminal_);
  // ptsname returns a static buffer, so the name is copied before the fork.
  std::string side = ptsname(terminal_);
  pid = fork();
  if (pid == 0) {
    // The new session has no controlling terminal, so on Linux the terminal opened next becomes
    // it.
    setsid();
    int screen = ::open(side.c_str(), O_RDWR);
    dup2(screen, 0);
    dup2(screen, 1);
    dup2(screen, 2);
    // This also closes the inherited master side, which smbclient would otherwise hold open on its
    // own terminal.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    std::string service = "//127.0.0.1/bbs";
    std::string portText = std::to_string(port);
    execlp("smbclient", "smbclient", service.c_str(), "-p", portText.c_str(), "-N", "-m", "NT1",
           "--option=client min protocol=NT1", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Each prompt is consumed before the next command is sent; one left over would pass for the
  // answer to that command.
  if (!AwaitPrompt()) return;
  Say("posix");
  if (!AwaitPrompt()) return;
  Say("posix_open " + file + " 0666");
  // The number is awaited first because the prompt comes after it, and Await discards everything
  // up to what it finds.
  open = AwaitFileNumber() && AwaitPrompt();
}

SmbClient::~SmbClient() {
  if (pid > 0) {
    Say("quit");
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(terminal_);
}

// The prompt only tells that smbclient is done with the command, not that the lock was granted, so
// /proc/locks is polled for up to 10 s.
bool SmbClient::Lock(std::uint64_t start, std::uint64_t length) {
  Say("lock " + fnum_ + " w " + Hex(start) + " " + Hex(length));
  if (!AwaitPrompt()) return false;
  long deadline = NowMs() + 10000;
  while (!LockVisible(start)) {
    if (NowMs() > deadline) return false;
    usleep(2000);
  }
  return true;
}

bool SmbClient::Unlock(std::uint64_t start, std::uint64_t length) {
  Say("unlock " + fnum_ + " " + Hex(start) + " " + Hex(length));
  return AwaitPrompt();
}

void SmbClient::Say(const std::string& line) {
  std::string text = line + "\n";
  if (write(terminal_, text.data(), text.size()) < 0) {
    // The reads that follow time out and the test fails with its reason.
  }
}

// Reads what smbclient says until found() finds something in it; found()
// returns where that ends, or npos.
template <typename Find>
bool SmbClient::Await(Find found) {
  long deadline = NowMs() + 20000;
  while (NowMs() < deadline) {
    // Text kept from earlier reads is searched first, since one read may bring several answers.
    std::size_t end = found(said_);
    if (end != std::string::npos) {
      said_ = said_.substr(end);
      return true;
    }
    pollfd ready{terminal_, POLLIN, 0};
    if (poll(&ready, 1, 200) <= 0) continue;
    char buffer[4096];
    ssize_t count = read(terminal_, buffer, sizeof buffer);
    // On Linux the read fails once smbclient has ended and its side of the terminal is closed.
    if (count <= 0) return false;
    said_.append(buffer, static_cast<std::size_t>(count));
  }
  return false;
}

// The prompt, "smb: \> " or "smb: /> ".
bool SmbClient::AwaitPrompt() {
  return Await([](const std::string& text) {
    std::size_t at = text.find("smb: ");
    if (at == std::string::npos) return std::string::npos;
    // In "smb: /> " the "> " is at 6, so the prompt ends at 8. A prompt cut by a read gives npos
    // until the rest arrives.
    std::size_t end = text.find("> ", at);
    return end == std::string::npos ? end : end + 2;
  });
}

// "fnum N" of posix_open.
bool SmbClient::AwaitFileNumber() {
  return Await([this](const std::string& text) {
    std::size_t at = text.find("fnum ");
    if (at == std::string::npos) return std::string::npos;
    std::size_t end = at + 5;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // Digits that reach the end of the text may go on in the next read: "fnum 12" could become
    // "fnum 1234", so a character after them is awaited.
    if (end == at + 5 || end == text.size()) return std::string::npos;
    fnum_ = text.substr(at + 5, end - at - 5);
    return end;
  });
}

// A lock of smbd's on the file's range, as /proc/locks shows it.
bool SmbClient::LockVisible(std::uint64_t start) const {
  struct stat info;
  if (stat(hostFile_.c_str(), &info) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  // A line of /proc/locks holds device:inode, start and end, so inode 77 and start 128 give ":77
  // 128 ". The colon and the last space keep out inode 177 and start 1280.
  std::string key(":");
  key += std::to_string(info.st_ino);
  key += ' ';
  key += std::to_string(start);
  key += ' ';
  while (std::getline(locks, line)) {
    if (line.find(key) != std::string::npos) return true;
  }
  return false;
}
