// The buffered standard output and the message lines of both programs, the
// same on every host; the writes themselves are the host's (streamwrites.h).
#include "host/stdstreams.h"

#include <cstring>

#include "host/doserror.h"
#include "host/streamwrites.h"

namespace {

// The host layer's own state: the one output buffer of the process.
char OutputBuffer[kOutputBlock];
std::size_t OutputLength = 0;
std::uint16_t OutputFailure = kDosOk;

// At a terminal each line is written when it is complete, so that a person
// watching sees it; into a file or a pipe output goes in whole blocks.
bool OutputIsTerminal = false;

// Writes the buffer out; a failure stays in OutputFailure, and the buffer is
// emptied either way, so that it stays usable as scratch space.
void WriteOut() {
  if (OutputFailure == kDosOk) {
    OutputFailure = WriteHostStream(StandardStream::kOutput, OutputBuffer, OutputLength);
  }
  OutputLength = 0;
}

}  // namespace

std::uint16_t TakeStandardStreams() {
  OutputLength = 0;
  OutputFailure = kDosOk;
  return TakeHostStreams(&OutputIsTerminal);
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
  return WriteHostStream(StandardStream::kError, bytes, count);
}

void ErrorLine(const char* text) {
  static char line[3 * 4096 + 2];
  std::size_t length = std::strlen(text);
  if (length > sizeof line - 2) length = sizeof line - 2;
  std::memcpy(line, text, length);
  std::memcpy(line + length, "\r\n", 2);
  if (ErrorBytes(line, length + 2) != kDosOk) {
    // Nothing is left to tell of a failed standard error.
  }
}
