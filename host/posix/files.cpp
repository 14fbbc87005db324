// File services over POSIX descriptors, with region locks seen through
// fcntl record-lock queries.
#include "host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/fault.h"
#include "host/filecalls.h"

namespace {

// Where one DOS emulator marks a deny-write or deny-all open: a lock on the
// byte at 4 GiB, outside every position a DOS program can reach.
constexpr off_t kShareModeByte = 0x100000000LL;
constexpr std::uint64_t kDosAddressSpace = 0x100000000ULL;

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

std::uint16_t FailWithErrno(HostFile& file) {
  return Refused(file, HostErrorFromSystemError(errno));
}

// Whether another program holds a lock that a write lock on the range would
// conflict with. A DOS region lock is exclusive, and an emulator maps it to
// a read lock on read-only handles, so any lock at all counts. The query
// works on a handle opened for reading only as well: the kernel checks a
// descriptor's access mode when a lock is placed, never when one is asked
// about.
std::uint16_t ProbeRange(HostFile& file, int handle, std::uint64_t start, std::uint64_t length) {
  if (std::uint16_t injected = Injected(file, HostCall::kLockProbe)) return injected;
  if (length == 0) return kDosOk;
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = static_cast<off_t>(length);
  int result = -1;
#if defined(F_OFD_GETLK) && !defined(HOST_WITHOUT_OFD_LOCKS)
  if (UseOfdLocks) {
    result = fcntl(handle, F_OFD_GETLK, &lock);
    if (result < 0 && errno == EINVAL) {
      UseOfdLocks = false;
      lock.l_type = F_WRLCK;
    }
  }
#endif
  if (!UseOfdLocks) {
    lock.l_pid = 0;
    result = fcntl(handle, F_GETLK, &lock);
  }
  if (result < 0) return FailWithErrno(file);
  if (lock.l_type == F_UNLCK) return kDosOk;
  return Refused(file, HostError{kDosLockViolation, HostReason::kLocked});
}

// The probe of the bytes a DOS program could reach: the range stops at 4 GiB.
std::uint16_t ProbeDosRange(HostFile& file, std::uint32_t position, std::uint16_t count) {
  std::uint64_t end = static_cast<std::uint64_t>(position) + count;
  if (end > kDosAddressSpace) end = kDosAddressSpace;
  return ProbeRange(file, Descriptor(file), position, end - position);
}

// A size as DOS gives it: 32 bits, a larger file seen as 4 GiB - 1.
std::uint32_t DosSize(off_t size) {
  return size >= static_cast<off_t>(kDosAddressSpace) ? 0xFFFFFFFFu
                                                      : static_cast<std::uint32_t>(size);
}

// Whether the host refused an open for writing because the file or its file
// system may not be written, so that reading alone may still be allowed.
bool RefusedForWriting(int error) {
  return error == EACCES || error == EROFS || error == EPERM;
}

}  // namespace

// Opens the resolved host path. Not blocking on the open keeps a FIFO or a
// device from stalling the run; such files are refused. A lock on the byte
// at 4 GiB is another node's exclusive open, whatever kind of lock it is.
std::uint16_t OpenResolved(HostFile& file, bool readOnlyOnly) {
  const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int handle = -1;
  file.readOnly = readOnlyOnly;
  if (!readOnlyOnly) {
    handle = open(file.hostPath, O_RDWR | flags);
    if (handle < 0 && RefusedForWriting(errno)) file.readOnly = true;
  }
  if (file.readOnly) handle = open(file.hostPath, O_RDONLY | flags);
  if (handle < 0) return FailWithErrno(file);
  struct stat info;
  if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(handle);
    return Refused(file, HostError{kDosAccessDenied, HostReason::kNotOrdinaryFile});
  }
  fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  std::uint16_t result = ProbeRange(file, handle, kShareModeByte, 1);
  if (result != kDosOk) {
    close(handle);
    if (result == kDosLockViolation) {
      return Refused(file, HostError{kDosAccessDenied, HostReason::kHeldExclusively});
    }
    return result;
  }
  file.handle = handle;
  file.open = true;
  return kDosOk;
}

std::uint16_t ReadFileAt(HostFile& file, std::uint32_t position, void* buffer,
                         std::uint16_t count) {
  if (!file.open) return Refused(file, HostError{kDosInvalidHandle, HostReason::kNotOpen});
  if (std::uint16_t result = ProbeDosRange(file, position, count)) return result;
  if (std::uint16_t injected = Injected(file, HostCall::kRead)) return injected;
  char* into = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = pread(Descriptor(file), into + done, count - done,
                        static_cast<off_t>(position) + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return FailWithErrno(file);
    }
    if (got == 0) return Refused(file, HostError{kDosShortRead, HostReason::kEndOfFile});
    done += static_cast<std::size_t>(got);
  }
  return kDosOk;
}

std::uint16_t WriteFileAt(HostFile& file, std::uint32_t position, const void* buffer,
                          std::uint16_t count) {
  if (!file.open) return Refused(file, HostError{kDosInvalidHandle, HostReason::kNotOpen});
  if (file.readOnly) return Refused(file, HostError{kDosAccessDenied, HostReason::kReadOnly});
  if (std::uint16_t result = ProbeDosRange(file, position, count)) return result;
  if (std::uint16_t injected = Injected(file, HostCall::kWrite)) return injected;
  const char* from = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t put = pwrite(Descriptor(file), from + done, count - done,
                         static_cast<off_t>(position) + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return FailWithErrno(file);
    }
    if (put == 0) return Refused(file, HostError{kDosShortWrite, HostReason::kDiskFull});
    done += static_cast<std::size_t>(put);
  }
  return kDosOk;
}

std::uint16_t FileSizeOf(HostFile& file, std::uint32_t* size) {
  if (std::uint16_t injected = Injected(file, HostCall::kSize)) return injected;
  if (!file.open) return Refused(file, HostError{kDosInvalidHandle, HostReason::kNotOpen});
  struct stat info;
  if (fstat(Descriptor(file), &info) != 0) return FailWithErrno(file);
  *size = DosSize(info.st_size);
  return kDosOk;
}

void CloseFile(HostFile& file) {
  if (!file.open) return;
  if (InjectedFault(HostCall::kClose, file.path) != kDosOk) {
    // A failed close changes nothing for a reader; the handle goes all the same.
  }
  close(Descriptor(file));
  file.handle = -1;
  file.open = false;
}

std::uint16_t FindOrdinaryFile(HostFile& file, std::uint32_t* size) {
  if (std::uint16_t injected = Injected(file, HostCall::kFind)) return injected;
  if (std::uint16_t result = Resolve(file)) return result;
  struct stat info;
  if (stat(file.hostPath, &info) != 0) return FailWithErrno(file);
  // A directory search with the read-only and archive attributes finds no
  // folders, and here also no devices or pipes.
  if (!S_ISREG(info.st_mode)) {
    return Refused(file, HostError{kDosFileNotFound, HostReason::kNotOrdinaryFile});
  }
  *size = DosSize(info.st_size);
  return kDosOk;
}
