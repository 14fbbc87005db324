// Standard streams over the POSIX descriptors 0, 1 and 2.
#include "host/stdstreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/doserror.h"
#include "host/fault.h"

namespace {

// The host layer's own state: the one output buffer of the process and what
// it knows of the three streams.
char OutputBuffer[kOutputBlock];
std::size_t OutputLength = 0;
std::uint16_t OutputFailure = kDosOk;

// Which standard descriptors the program was started without; they hold
// placeholders and answer every read and write as closed.
bool StreamMissing[3] = {false, false, false};

// At a terminal each line is written when it is complete, so that a person
// watching sees it; into a file or a pipe output goes in whole blocks.
bool OutputIsTerminal = false;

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

// Writes all of count bytes to a descriptor; a write that makes no progress is
// a short write, as DOS reports a full disk.
std::uint16_t WriteAll(int fd, const char* bytes, std::size_t count, HostCall call) {
  if (count > 0 && StreamMissing[fd]) return kDosInvalidHandle;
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

// Writes the buffer out; a failure stays in OutputFailure, and the buffer is
// emptied either way, so that it stays usable as scratch space.
void WriteOut() {
  if (OutputFailure == kDosOk) {
    OutputFailure = WriteAll(STDOUT_FILENO, OutputBuffer, OutputLength, HostCall::kOutput);
  }
  OutputLength = 0;
}

}  // namespace

std::uint16_t TakeStandardStreams() {
  OutputLength = 0;
  OutputFailure = kDosOk;
  for (int fd = 0; fd < 3; ++fd) {
    StreamMissing[fd] = false;
    if (DescriptorIsOpen(fd)) continue;
    if (!TakePlaceholder(fd)) return kDosNoHandleLeft;
    StreamMissing[fd] = true;
  }
  OutputIsTerminal = !StreamMissing[STDOUT_FILENO] && isatty(STDOUT_FILENO) == 1;
  return kDosOk;
}

std::uint16_t OutputFlush() {
  WriteOut();
  return OutputFailure;
}

std::uint16_t OutputResult() {
  return OutputFailure;
}

void OutputBytes(const char* bytes, std::size_t count) {
  if (OutputFailure != kDosOk) return;
  while (count > 0) {
    if (OutputLength == kOutputBlock) WriteOut();
    if (OutputFailure != kDosOk) return;
    std::size_t room = kOutputBlock - OutputLength;
    std::size_t piece = count < room ? count : room;
    std::memcpy(OutputBuffer + OutputLength, bytes, piece);
    OutputLength += piece;
    bytes += piece;
    count -= piece;
  }
  if (OutputIsTerminal) WriteOut();
}

char* OutputReserve(std::size_t count) {
  // After a failure the buffer is still valid scratch space; commits are dropped.
  if (kOutputBlock - OutputLength < count) WriteOut();
  return OutputBuffer + OutputLength;
}

void OutputCommit(std::size_t used) {
  if (OutputFailure != kDosOk) return;
  OutputLength += used;
  if (OutputIsTerminal) WriteOut();
}

std::uint16_t ErrorBytes(const char* bytes, std::size_t count) {
  return WriteAll(STDERR_FILENO, bytes, count, HostCall::kErrorOutput);
}

void ErrorLine(const char* text) {
  char line[3 * 4096 + 2];
  std::size_t length = std::strlen(text);
  if (length > sizeof line - 2) length = sizeof line - 2;
  std::memcpy(line, text, length);
  std::memcpy(line + length, "\r\n", 2);
  if (ErrorBytes(line, length + 2) != kDosOk) {
    // Nothing is left to tell of a failed standard error.
  }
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
