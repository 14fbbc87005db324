// The locking helper process.
#include "tests/support/locker.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// Forks a child that takes the lock and reports through one pipe, then holds it for a time or
// until the other pipe closes. The constructor blocks on the first pipe, so a test goes on only
// once the lock is held. The lock ends with the child's exit, so an update is written before that.
Locker::Locker(const std::string& path, std::uint64_t start, std::uint64_t length, int holdMs,
               LockKind kind, const std::vector<std::uint8_t>& update) {
  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) std::abort();
  pid = fork();
  if (pid == 0) {
    // Only its own pipe ends: a write end of another locker's pipe kept open
    // here would hold that one's lock past its Release.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != ready[1] && fd != go[0]) close(fd);
    }
    int fd = open(path.c_str(), kind == LockKind::kProcessRead ? O_RDONLY : O_RDWR);
    struct flock lock;
    // The zeroed l_pid matters: F_OFD_SETLK refuses any other value.
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = kind == LockKind::kProcessRead ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(start);
    lock.l_len = static_cast<off_t>(length);
    int command = kind == LockKind::kOpenFile ? F_OFD_SETLK : F_SETLK;
    if (fd < 0 || fcntl(fd, command, &lock) != 0) _exit(1);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    if (holdMs < 0) {
      // Until the test closes its end: read() returns 0 then.
      while (read(go[0], &byte, 1) > 0) {
      }
    } else {
      timespec hold{holdMs / 1000, (holdMs % 1000) * 1000000L};
      nanosleep(&hold, nullptr);
    }
    if (!update.empty() && pwrite(fd, update.data(), update.size(), static_cast<off_t>(start)) !=
                               static_cast<ssize_t>(update.size())) {
      _exit(1);
    }
    _exit(0);
  }
  close(ready[1]);
  close(go[0]);
  go_ = go[1];
  char byte = 0;
  // A child that could not open or lock the file exits without writing, so read returns 0 and the
  // test aborts.
  if (read(ready[0], &byte, 1) != 1) std::abort();
  close(ready[0]);
}

// After Release both members are -1 and nothing is left to do; otherwise the child is killed and
// reaped.
Locker::~Locker() {
  if (go_ >= 0) close(go_);
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

void Locker::Release() {
  if (go_ >= 0) close(go_);
  go_ = -1;
  if (pid > 0) waitpid(pid, nullptr, 0);
  pid = -1;
}
