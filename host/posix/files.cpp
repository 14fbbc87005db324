// The file primitives over POSIX descriptors, with other programs' region
// locks seen through fcntl record-lock queries.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/platform.h"

namespace {

// Open-file-description lock queries see every lock of another process, of
// either kind, and none of ours (we hold none). Kernels without them get the
// traditional query, which sees the same locks of other processes. Learnt
// once per process; it is the host layer's own state.
#if defined(F_OFD_GETLK) && !defined(HOST_WITHOUT_OFD_LOCKS)
bool UseOfdLocks = true;
#else
constexpr bool UseOfdLocks = false;
#endif

int Descriptor(const HostFile& file) {
  return static_cast<int>(file.handle);
}

HostError FromErrno() {
  return HostErrorFromSystemError(errno);
}

// A name that does not exist may still be there as a symbolic link whose
// target does not: told as such, the user looks at the link, not the folder.
HostError MissingOrDangling(const std::string& hostPath, HostError missing) {
  struct stat info;
  if (missing.reason != HostReason::kFileMissing || lstat(hostPath.c_str(), &info) != 0 ||
      !S_ISLNK(info.st_mode)) {
    return missing;
  }
  return HostError{missing.dos, HostReason::kDanglingLink};
}

}  // namespace

// Not blocking on the open keeps a FIFO or a device from stalling the run;
// such files are refused. A FIFO is never opened here at all: a reader that
// comes and goes lets its writer in, and the bytes written are then lost
// with the close, or the writer dies of a broken pipe.
HostError Platform::Open(const HostFile& file, bool forWriting, std::intptr_t* handle) {
  const std::string& hostPath = file.hostPath;
  struct stat named;
  if (stat(hostPath.c_str(), &named) == 0 && S_ISFIFO(named.st_mode)) {
    return HostError{kDosAccessDenied, HostReason::kNotOrdinaryFile};
  }
  int fd =
      open(hostPath.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return MissingOrDangling(hostPath, FromErrno());
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return HostError{kDosAccessDenied, HostReason::kNotOrdinaryFile};
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *handle = fd;
  return HostError{};
}

// Whether another program holds a lock that a write lock on the range would
// conflict with. A DOS region lock is exclusive, and an emulator maps it to
// a read lock on read-only handles, so any lock at all counts. The query
// works on a handle opened for reading only as well: the kernel checks a
// descriptor's access mode when a lock is placed, never when one is asked
// about.
HostError Platform::ProbeLock(const HostFile& file, std::uint64_t start, std::uint64_t length,
                              HostRange* found) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = static_cast<off_t>(length);
  int result = -1;
#if defined(F_OFD_GETLK) && !defined(HOST_WITHOUT_OFD_LOCKS)
  if (UseOfdLocks) {
    result = fcntl(Descriptor(file), F_OFD_GETLK, &lock);
    if (result < 0 && errno == EINVAL) {
      UseOfdLocks = false;
      lock.l_type = F_WRLCK;
    }
  }
#endif
  if (!UseOfdLocks) {
    lock.l_pid = 0;
    result = fcntl(Descriptor(file), F_GETLK, &lock);
  }
  if (result < 0) return FromErrno();
  if (lock.l_type == F_UNLCK) return HostError{};
  // The lock as the kernel tells it (a length of 0 reaches past any end),
  // cut to the range asked about.
  const std::uint64_t lockStart = static_cast<std::uint64_t>(lock.l_start);
  const std::uint64_t lockEnd =
      lock.l_len == 0 ? ~std::uint64_t{0} : lockStart + static_cast<std::uint64_t>(lock.l_len);
  found->start = lockStart > start ? lockStart : start;
  found->length = (lockEnd < start + length ? lockEnd : start + length) - found->start;
  // An open-file-description lock has no process; the kernel gives -1.
  return HostError{kDosLockViolation, HostReason::kLocked, lock.l_pid > 0 ? lock.l_pid : 0};
}

// The lock is of the same kind as the probe asks with: an open file
// description's where the kernel has them, so that no close of another
// descriptor of the file lets go of it.
HostError Platform::LockRange(const HostFile& file, std::uint64_t start, std::uint64_t length,
                              bool take) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = take ? F_WRLCK : F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = static_cast<off_t>(length);
#if defined(F_OFD_SETLK) && !defined(HOST_WITHOUT_OFD_LOCKS)
  if (UseOfdLocks) {
    if (fcntl(Descriptor(file), F_OFD_SETLK, &lock) == 0) return HostError{};
    if (errno != EINVAL) return FromErrno();
    UseOfdLocks = false;
  }
#endif
  if (fcntl(Descriptor(file), F_SETLK, &lock) == 0) return HostError{};
  // A lock in the way is told as EAGAIN by some systems and EACCES by others.
  if (errno == EACCES) return HostError{kDosLockViolation, HostReason::kLocked};
  return FromErrno();
}

HostError Platform::ReadAt(const HostFile& file, std::uint64_t position, void* buffer,
                           std::size_t count, std::size_t* done) {
  ssize_t got = pread(Descriptor(file), buffer, count, static_cast<off_t>(position));
  if (got < 0) return FromErrno();
  *done = static_cast<std::size_t>(got);
  return HostError{};
}

HostError Platform::WriteAt(const HostFile& file, std::uint64_t position, const void* buffer,
                            std::size_t count, std::size_t* done) {
  ssize_t put = pwrite(Descriptor(file), buffer, count, static_cast<off_t>(position));
  if (put < 0) return FromErrno();
  *done = static_cast<std::size_t>(put);
  return HostError{};
}

HostError Platform::SizeOf(const HostFile& file, std::uint64_t* size) {
  struct stat info;
  if (fstat(Descriptor(file), &info) != 0) return FromErrno();
  *size = static_cast<std::uint64_t>(info.st_size);
  return HostError{};
}

void Platform::Close(const HostFile& file) {
  close(Descriptor(file));
}

// A FIFO is opened as a reader of it is: once its writer has it open, as cat
// reads one; a device or a folder never is.
HostError Platform::OpenPipe(const HostFile& file, std::intptr_t* handle) {
  struct stat info;
  if (stat(file.hostPath.c_str(), &info) != 0) return FromErrno();
  if (S_ISCHR(info.st_mode)) {
    // A terminal (/dev/stdin at one) is told as the terminal it is.
    int fd = open(file.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    bool terminal = fd >= 0 && isatty(fd) == 1;
    if (fd >= 0) close(fd);
    if (terminal) return HostError{kDosAccessDenied, HostReason::kTerminal};
  }
  if (!S_ISFIFO(info.st_mode)) return HostError{kDosAccessDenied, HostReason::kNotOrdinaryFile};
  int fd = open(file.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return FromErrno();
  *handle = fd;
  return HostError{};
}

HostError Platform::ReadPipe(const HostFile& file, void* buffer, std::size_t count,
                             std::size_t* done) {
  ssize_t got = read(Descriptor(file), buffer, count);
  if (got < 0) return FromErrno();
  *done = static_cast<std::size_t>(got);
  return HostError{};
}

HostError Platform::Look(const std::string& hostPath, PathKind* kind, std::uint64_t* size) {
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) return MissingOrDangling(hostPath, FromErrno());
  *kind = S_ISREG(info.st_mode)   ? PathKind::kFile
          : S_ISDIR(info.st_mode) ? PathKind::kFolder
                                  : PathKind::kOther;
  *size = static_cast<std::uint64_t>(info.st_size);
  return HostError{};
}

namespace {

std::string UserName(uid_t uid) {
  passwd* entry = getpwuid(uid);
  return entry != nullptr ? std::string(entry->pw_name) : "user " + std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  group* entry = getgrgid(gid);
  return entry != nullptr ? std::string(entry->gr_name) : "group " + std::to_string(gid);
}

}  // namespace

std::string Platform::LinkTarget(const std::string& hostPath) {
  char target[4096];
  ssize_t length = readlink(hostPath.c_str(), target, sizeof target);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

std::string Platform::AccessOf(const std::string& hostPath) {
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) return "";
  std::string text = "owned by " + UserName(info.st_uid) + ", readable by ";
  if (info.st_mode & S_IROTH) return text + "everyone";
  bool owner = (info.st_mode & S_IRUSR) != 0;
  bool group = (info.st_mode & S_IRGRP) != 0;
  if (owner && group) return text + "its owner and group " + GroupName(info.st_gid);
  if (group) return text + "group " + GroupName(info.st_gid);
  return text + (owner ? "its owner only" : "no one");
}
