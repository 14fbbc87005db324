// File services over POSIX descriptors, with region locks seen through
// fcntl record-lock queries.
#include "host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/doserror.h"
#include "host/dospath.h"
#include "host/fault.h"

namespace {

// Where one DOS emulator marks a deny-write or deny-all open: a lock on the
// byte at 4 GiB, outside every position a DOS program can reach.
constexpr off_t kShareModeByte = 0x100000000LL;
constexpr std::uint64_t kDosAddressSpace = 0x100000000ULL;

// Open-file-description lock queries see every lock of another process, of
// either kind, and none of ours (we hold none). Kernels without them get the
// traditional query, which sees the same locks of other processes.
bool UseOfdLocks = true;

// Whether another program holds a lock that a write lock on the range would
// conflict with. A DOS region lock is exclusive, and an emulator maps it to
// a read lock on read-only handles, so any lock at all counts.
std::uint16_t ProbeRange(const HostFile& file, int handle, std::uint64_t start,
                         std::uint64_t length) {
  std::uint16_t injected = InjectedFault(HostCall::kLockProbe, file.path);
  if (injected != kDosOk) return injected;
  if (length == 0) return kDosOk;
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = static_cast<off_t>(length);
  int result = -1;
  if (UseOfdLocks) {
    result = fcntl(handle, F_OFD_GETLK, &lock);
    if (result < 0 && errno == EINVAL) {
      UseOfdLocks = false;
      lock.l_type = F_WRLCK;
    }
  }
  if (!UseOfdLocks) {
    lock.l_pid = 0;
    result = fcntl(handle, F_GETLK, &lock);
  }
  if (result < 0) return DosResultFromErrno(errno);
  return lock.l_type == F_UNLCK ? kDosOk : kDosLockViolation;
}

// The probe of the bytes a DOS program could reach: the range stops at 4 GiB.
std::uint16_t ProbeDosRange(const HostFile& file, std::uint32_t position, std::uint16_t count) {
  std::uint64_t end = static_cast<std::uint64_t>(position) + count;
  if (end > kDosAddressSpace) end = kDosAddressSpace;
  return ProbeRange(file, file.handle, position, end - position);
}

// A size as DOS gives it: 32 bits, a larger file seen as 4 GiB - 1.
std::uint32_t DosSize(off_t size) {
  return size >= static_cast<off_t>(kDosAddressSpace) ? 0xFFFFFFFFu
                                                      : static_cast<std::uint32_t>(size);
}

std::uint16_t OpenResolved(HostFile& file, int flags) {
  // Opening a file that is open already starts afresh, as a DOS reset does,
  // rather than losing the handle.
  CloseFile(file);
  char hostPath[kHostPathCapacity];
  std::uint16_t result =
      ResolveDosPath(file.path, hostPath, sizeof hostPath, (flags & O_CREAT) != 0);
  if (result != kDosOk) return result;
  // Not blocking on the open keeps a FIFO or a device from stalling the run;
  // such files are refused below.
  int handle = open(hostPath, flags | O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (handle < 0) return DosResultFromErrno(errno);
  struct stat info;
  if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(handle);
    return kDosAccessDenied;
  }
  fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  result = ProbeRange(file, handle, kShareModeByte, 1);
  if (result != kDosOk) {
    close(handle);
    // Whatever lock stands there, it is another node's exclusive open.
    return result == kDosLockViolation ? static_cast<std::uint16_t>(kDosAccessDenied) : result;
  }
  file.handle = handle;
  file.open = true;
  return kDosOk;
}

}  // namespace

std::uint16_t SetFilePath(HostFile& file, const char* dosPath) {
  std::size_t length = std::strlen(dosPath);
  if (length > kMaxDosPath) {
    file.path[0] = '\0';
    return kDosPathNotFound;
  }
  std::memcpy(file.path, dosPath, length + 1);
  return kDosOk;
}

std::uint16_t OpenExistingFile(HostFile& file) {
  std::uint16_t injected = InjectedFault(HostCall::kOpen, file.path);
  if (injected != kDosOk) return injected;
  if (file.path[0] == '\0') return kDosPathNotFound;
  return OpenResolved(file, 0);
}

std::uint16_t CreateNewFile(HostFile& file) {
  std::uint16_t injected = InjectedFault(HostCall::kCreate, file.path);
  if (injected != kDosOk) return injected;
  if (file.path[0] == '\0') return kDosPathNotFound;
  return OpenResolved(file, O_CREAT | O_EXCL);
}

std::uint16_t ReadFileAt(HostFile& file, std::uint32_t position, void* buffer,
                         std::uint16_t count) {
  if (!file.open) return kDosInvalidHandle;
  std::uint16_t result = ProbeDosRange(file, position, count);
  if (result != kDosOk) return result;
  result = InjectedFault(HostCall::kRead, file.path);
  if (result != kDosOk) return result;
  char* into = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = pread(file.handle, into + done, count - done,
                        static_cast<off_t>(position) + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return DosResultFromErrno(errno);
    }
    if (got == 0) return kDosShortRead;
    done += static_cast<std::size_t>(got);
  }
  return kDosOk;
}

std::uint16_t WriteFileAt(HostFile& file, std::uint32_t position, const void* buffer,
                          std::uint16_t count) {
  if (!file.open) return kDosInvalidHandle;
  std::uint16_t result = ProbeDosRange(file, position, count);
  if (result != kDosOk) return result;
  result = InjectedFault(HostCall::kWrite, file.path);
  if (result != kDosOk) return result;
  const char* from = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t put = pwrite(file.handle, from + done, count - done,
                         static_cast<off_t>(position) + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return DosResultFromErrno(errno);
    }
    if (put == 0) return kDosShortWrite;
    done += static_cast<std::size_t>(put);
  }
  return kDosOk;
}

std::uint16_t FileSizeOf(HostFile& file, std::uint32_t* size) {
  std::uint16_t injected = InjectedFault(HostCall::kSize, file.path);
  if (injected != kDosOk) return injected;
  if (!file.open) return kDosInvalidHandle;
  struct stat info;
  if (fstat(file.handle, &info) != 0) return DosResultFromErrno(errno);
  *size = DosSize(info.st_size);
  return kDosOk;
}

void CloseFile(HostFile& file) {
  if (!file.open) return;
  InjectedFault(HostCall::kClose, file.path);
  close(file.handle);
  file.handle = -1;
  file.open = false;
}

std::uint16_t FindOrdinaryFile(const char* dosPath, std::uint32_t* size) {
  std::uint16_t injected = InjectedFault(HostCall::kFind, dosPath);
  if (injected != kDosOk) return injected;
  char hostPath[kHostPathCapacity];
  if (std::strlen(dosPath) > kMaxDosPath) return kDosPathNotFound;
  std::uint16_t result = ResolveDosPath(dosPath, hostPath, sizeof hostPath, false);
  if (result != kDosOk) return result;
  struct stat info;
  if (stat(hostPath, &info) != 0) return DosResultFromErrno(errno);
  // A directory search with the read-only and archive attributes finds no
  // folders, and here also no devices or pipes.
  if (!S_ISREG(info.st_mode)) return kDosFileNotFound;
  *size = DosSize(info.st_size);
  return kDosOk;
}
