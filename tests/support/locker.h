// A second process that holds a POSIX record lock on a file, as a BBS node
// running under a DOS emulator does, for the tests of waiting and retrying.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

enum class LockKind {
  kProcess,      // traditional fcntl(F_SETLK) lock, owned by the process
  kOpenFile,     // open-file-description lock (F_OFD_SETLK)
  kProcessRead,  // a read lock, as taken on a read-only handle
};

// Starts a child that locks [start, start + length) of path and keeps the lock
// for holdMs milliseconds (until Release when holdMs < 0), then exits.
// Returns once the lock is in place.
// When update is not empty, the child writes it at start just before it lets
// go of the lock, as a node that updates a record under its lock does.
struct Locker {
  Locker(const std::string& path, std::uint64_t start, std::uint64_t length, int holdMs,
         LockKind kind = LockKind::kProcess, const std::vector<std::uint8_t>& update = {});
  ~Locker();
  // Lets go now (after the update, if any) and waits for the child to end.
  void Release();
  Locker(const Locker&) = delete;
  Locker& operator=(const Locker&) = delete;
  pid_t pid = -1;

 private:
  int go_ = -1;  // closed by Release: the child of a lock held until then lets go
};
