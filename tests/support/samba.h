// Real SMB peers for the tests: an smbd of the test's own on loopback that
// shares a folder, and an SMB client (smbclient) that locks records of a
// file through the share. smbd holds such a lock on the server's file as a
// record lock, which userlist must wait for like any node's.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// Whether a program is on the PATH.
bool OnPath(const char* program);

// Skips a test where Samba is not installed, and fails it where CI says it
// must run.
#define REQUIRE_SAMBA()                                                                      \
  do {                                                                                       \
    if (!OnPath("smbd") || !OnPath("smbclient")) {                                           \
      if (std::getenv("CI") != nullptr) FAIL() << "smbd or smbclient is missing";            \
      GTEST_SKIP() << "smbd and smbclient (Debian's samba and smbclient) are not installed"; \
    }                                                                                        \
  } while (0)

// smbd as a child of the test: loopback only, an unprivileged port, every
// folder of its own under work, one guest-writable share "bbs" of share. It
// is stopped by its process id when the test ends, however it ends.
struct SambaServer {
  SambaServer(const std::string& work, const std::string& share);
  ~SambaServer();
  SambaServer(const SambaServer&) = delete;
  SambaServer& operator=(const SambaServer&) = delete;
  pid_t pid = -1;
  int port = 0;
  bool ready = false;
};

// An SMB client of the share, smbclient driven through a pseudo-terminal
// (it answers a pipe only at its end), with one file of the share open.
struct SmbClient {
  SmbClient(int port, const std::string& file, const std::string& hostFile);
  ~SmbClient();
  SmbClient(const SmbClient&) = delete;
  SmbClient& operator=(const SmbClient&) = delete;

  // Locks a range for writing through the share and waits until smbd's
  // lock on the server's file shows in /proc/locks.
  bool Lock(std::uint64_t start, std::uint64_t length);
  bool Unlock(std::uint64_t start, std::uint64_t length);

  pid_t pid = -1;
  bool open = false;  // the file is open through the share

 private:
  void Say(const std::string& line);
  template <typename Find>
  bool Await(Find found);
  bool AwaitPrompt();
  bool AwaitFileNumber();
  bool LockVisible(std::uint64_t start) const;

  int terminal_ = -1;
  std::string hostFile_;
  std::string fnum_;
  std::string said_;
};
