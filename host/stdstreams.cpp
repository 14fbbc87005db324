// Standard streams over the POSIX descriptors 0, 1 and 2.
#include "host/stdstreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/doserror.h"
#include "host/fault.h"

namespace {

char OutputBuffer[kOutputBlock];
std::size_t OutputLength = 0;
bool OutputFailed = false;
OutputFailureHandler FailureHandler = nullptr;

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
      return DosResultFromErrno(errno);
    }
    if (written == 0) return kDosShortWrite;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return kDosOk;
}

void Fail(std::uint16_t result) {
  OutputFailed = true;
  OutputLength = 0;
  if (FailureHandler != nullptr) FailureHandler(result);
}

}  // namespace

void SetOutputFailureHandler(OutputFailureHandler handler) {
  FailureHandler = handler;
}

std::uint16_t TakeStandardStreams() {
  for (int fd = 0; fd < 3; ++fd) {
    StreamMissing[fd] = false;
    if (DescriptorIsOpen(fd)) continue;
    if (!TakePlaceholder(fd)) return kDosNoHandleLeft;
    StreamMissing[fd] = true;
  }
  OutputIsTerminal = !StreamMissing[STDOUT_FILENO] && isatty(STDOUT_FILENO) == 1;
  return kDosOk;
}

void ResetOutput() {
  OutputLength = 0;
  OutputFailed = false;
}

std::uint16_t OutputFlush() {
  if (OutputFailed) return kDosWriteFault;
  std::uint16_t result = WriteAll(STDOUT_FILENO, OutputBuffer, OutputLength, HostCall::kOutput);
  OutputLength = 0;
  if (result != kDosOk) Fail(result);
  return result;
}

void OutputBytes(const char* bytes, std::size_t count) {
  if (OutputFailed) return;
  while (count > 0) {
    if (OutputLength == kOutputBlock && OutputFlush() != kDosOk) return;
    std::size_t room = kOutputBlock - OutputLength;
    std::size_t piece = count < room ? count : room;
    std::memcpy(OutputBuffer + OutputLength, bytes, piece);
    OutputLength += piece;
    bytes += piece;
    count -= piece;
  }
  if (OutputIsTerminal) OutputFlush();
}

void OutputLine(const char* text) {
  char line[512];
  std::size_t length = std::strlen(text);
  if (length > sizeof line - 2) length = sizeof line - 2;
  std::memcpy(line, text, length);
  std::memcpy(line + length, "\r\n", 2);
  OutputBytes(line, length + 2);
}

char* OutputReserve(std::size_t count) {
  if (kOutputBlock - OutputLength < count) OutputFlush();
  // After a failure the buffer is still valid scratch space; commits are dropped.
  return OutputBuffer + OutputLength;
}

void OutputCommit(std::size_t used) {
  if (OutputFailed) return;
  OutputLength += used;
  if (OutputIsTerminal) OutputFlush();
}

std::uint16_t ErrorBytes(const char* bytes, std::size_t count) {
  return WriteAll(STDERR_FILENO, bytes, count, HostCall::kErrorOutput);
}

void FailureLine(const char* text) {
  if (OutputLength > 0) OutputFlush();
  char line[512];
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
    if (errno != EINTR) return DosResultFromErrno(errno);
  }
}
