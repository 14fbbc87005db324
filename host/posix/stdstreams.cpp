// The standard streams over the POSIX descriptors 0, 1 and 2.
#include "host/stdstreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/doserror.h"
#include "host/fault.h"
#include "host/streamwrites.h"

namespace {

// The host layer's own state: what it knows of the three descriptors.
// Which standard descriptors the program was started without; they hold
// placeholders and answer every read and write as closed.
bool StreamMissing[3] = {false, false, false};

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

std::uint16_t TakeHostStreams(bool* outputIsTerminal) {
  for (int fd = 0; fd < 3; ++fd) {
    StreamMissing[fd] = false;
    if (DescriptorIsOpen(fd)) continue;
    if (!TakePlaceholder(fd)) return kDosNoHandleLeft;
    StreamMissing[fd] = true;
  }
  *outputIsTerminal = !StreamMissing[STDOUT_FILENO] && isatty(STDOUT_FILENO) == 1;
  return kDosOk;
}

std::uint16_t WriteHostStream(StandardStream stream, const char* bytes, std::size_t count) {
  int fd = static_cast<int>(stream);
  if (count > 0 && StreamMissing[fd]) return kDosInvalidHandle;
  HostCall call = stream == StandardStream::kOutput ? HostCall::kOutput : HostCall::kErrorOutput;
  while (count > 0) {
    std::uint16_t injected = InjectedFault(call, fd == STDOUT_FILENO ? "stdout" : "stderr");
    if (injected != kDosOk) return injected;
    ssize_t written = write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return HostErrorFromSystemError(errno).dos;
    }
    if (written == 0) return kDosShortWrite;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return kDosOk;
}

std::uint16_t InputBytes(char* buffer, std::size_t capacity, std::size_t* got) {
  *got = 0;
  for (;;) {
    std::uint16_t injected = InjectedFault(HostCall::kInput, "stdin");
    if (injected != kDosOk) return injected;
    if (StreamMissing[STDIN_FILENO]) return kDosInvalidHandle;
    ssize_t count = read(STDIN_FILENO, buffer, capacity);
    if (count >= 0) {
      *got = static_cast<std::size_t>(count);
      return kDosOk;
    }
    if (errno != EINTR) return HostErrorFromSystemError(errno).dos;
  }
}
