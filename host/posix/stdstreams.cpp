// The standard stream primitives over the POSIX descriptors 0, 1 and 2.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/platform.h"

namespace {

bool DescriptorIsOpen(int fd) {
  return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// Takes the lowest free descriptor, which is fd when every lower one is taken.
// Without /dev/null (a bare chroot) the read end of a pipe serves as well.
bool TakePlaceholder(int fd) {
  int placeholder = open("/dev/null", O_RDWR | O_NOCTTY);
  if (placeholder < 0) {
    int ends[2];
    if (pipe(ends) != 0) return false;
    close(ends[1]);
    placeholder = ends[0];
  }
  if (placeholder == fd) return true;
  int moved = dup2(placeholder, fd);
  close(placeholder);
  return moved == fd;
}

}  // namespace

HostError Platform::TakeStreams(bool (&missing)[3], bool (&terminal)[3]) {
  for (int fd = 0; fd < 3; ++fd) {
    missing[fd] = false;
    if (DescriptorIsOpen(fd)) continue;
    if (!TakePlaceholder(fd)) return HostError{kDosNoHandleLeft, HostReason::kNoHandles};
    missing[fd] = true;
  }
  for (int fd = 0; fd < 3; ++fd) terminal[fd] = !missing[fd] && isatty(fd) == 1;
  return HostError{};
}

HostError Platform::WriteStream(int stream, const char* bytes, std::size_t count,
                                std::size_t* done) {
  ssize_t written = write(stream, bytes, count);
  // A stream the program was started with open for reading only (1<file):
  // told as such, not as one that is closed.
  if (written < 0 && errno == EBADF && (fcntl(stream, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    return HostError{kDosInvalidHandle, HostReason::kReadOnly};
  }
  if (written < 0) return HostErrorFromSystemError(errno);
  *done = static_cast<std::size_t>(written);
  return HostError{};
}

PathKind Platform::StandardInputKind() {
  if (isatty(STDIN_FILENO) == 1) return PathKind::kTerminal;
  struct stat info;
  if (fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) return PathKind::kFile;
  return PathKind::kOther;
}

HostError Platform::DuplicateStandardInput(std::intptr_t* handle) {
  int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return HostErrorFromSystemError(errno);
  *handle = fd;
  return HostError{};
}

HostError Platform::ReadStream(char* buffer, std::size_t capacity, std::size_t* done) {
  ssize_t count = read(STDIN_FILENO, buffer, capacity);
  if (count < 0) return HostErrorFromSystemError(errno);
  *done = static_cast<std::size_t>(count);
  return HostError{};
}

// A terminal here takes bytes whatever they are.
void Platform::KeepConsoleBytes(int) {}
