// The work of a busy node, shared by the tests that run beside one.
#include "tests/support/busynode.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/run.h"

// Writes or holds file bytes under POSIX record locks and reshapes a user tree through callbacks.
// WorkFor runs jobs its caller supplies, which can use the other functions here. Taking a lock
// waits until the range is free; releasing it does not wait.
void LockBytes(int fd, off_t start, off_t length, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  fcntl(fd, type == F_UNLCK ? F_SETLK : F_SETLKW, &lock);
}

void PutLocked(int fd, off_t at, const void* bytes, std::size_t count) {
  LockBytes(fd, at, static_cast<off_t>(count), F_WRLCK);
  if (pwrite(fd, bytes, count, at) != static_cast<ssize_t>(count)) std::abort();
  LockBytes(fd, at, static_cast<off_t>(count), F_UNLCK);
}

void LinkNewRecord(const NodeTree& tree, std::int32_t n) {
  const std::string name = tree.name(n);
  std::int32_t at = tree.root();
  for (;;) {
    // Equal names, ignoring case, go right, so a later duplicate lists after the earlier one.
    Int32Field side =
        strcasecmp(name.c_str(), tree.name(at).c_str()) < 0 ? user::left : user::right;
    std::int32_t next = tree.link(at, side);
    if (next == 0) {
      tree.setLink(at, side, n);
      return;
    }
    at = next;
  }
}

void RotateSomewhere(const NodeTree& tree, std::mt19937& random) {
  std::int32_t parent = 0, n = tree.root();
  Int32Field parentSide = user::left;
  for (int depth = static_cast<int>(random() % 12); depth > 0; --depth) {
    Int32Field side = random() % 2 ? user::left : user::right;
    std::int32_t next = tree.link(n, side);
    if (next == 0) break;
    parent = n;
    parentSide = side;
    n = next;
  }
  std::int32_t child = tree.link(n, user::right);
  if (child == 0) return;
  // With n = 1, child = 2 and 3 left of 2: 1 links right to 3, then 2 left to 1. Until the
  // parent's link is written, a walk from the root misses 2 and its right subtree.
  tree.setLink(n, user::right, tree.link(child, user::left));
  tree.setLink(child, user::left, n);
  tree.setLink(parent, parentSide, child);
}

void WorkFor(long milliseconds, std::mt19937& random, const NodeWork& work) {
  const long end = NowMs() + milliseconds;
  const std::function<void()>* kinds[] = {&work.append, &work.rewrite, &work.rotate, &work.hold};
  // The clock is read only between jobs, so one waiting for a lock can overrun the end.
  while (NowMs() < end) {
    (*kinds[random() % 4])();
    usleep(200);
  }
}

void HoldBriefly(int fd, off_t start) {
  LockBytes(fd, start, 256, F_WRLCK);
  usleep(1000);
  LockBytes(fd, start, 256, F_UNLCK);
}
