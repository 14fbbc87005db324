// Standard streams over the Win32 standard handles, written and read as
// bytes: no translation of line ends, since the lines carry their CR LF.
#include "host/stdstreams.h"

#include <windows.h>

#include <cstring>

#include "host/doserror.h"
#include "host/fault.h"

namespace {

// The host layer's own state: the one output buffer of the process and what
// it knows of the three streams.
char OutputBuffer[kOutputBlock];
std::size_t OutputLength = 0;
std::uint16_t OutputFailure = kDosOk;

HANDLE Streams[3] = {nullptr, nullptr, nullptr};
// A program started without a standard handle has none to write to; every
// write fails as on a closed one, and no file can take its place.
bool StreamMissing[3] = {true, true, true};
bool OutputIsTerminal = false;

std::uint16_t WriteAll(int stream, const char* bytes, std::size_t count, HostCall call) {
  if (count > 0 && StreamMissing[stream]) return kDosInvalidHandle;
  while (count > 0) {
    std::uint16_t injected = InjectedFault(call, stream == 1 ? "stdout" : "stderr");
    if (injected != kDosOk) return injected;
    DWORD piece = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!WriteFile(Streams[stream], bytes, piece, &written, nullptr)) {
      return HostErrorFromSystemError(static_cast<long>(GetLastError())).dos;
    }
    if (written == 0) return kDosShortWrite;
    bytes += written;
    count -= written;
  }
  return kDosOk;
}

void WriteOut() {
  if (OutputFailure == kDosOk) {
    OutputFailure = WriteAll(1, OutputBuffer, OutputLength, HostCall::kOutput);
  }
  OutputLength = 0;
}

}  // namespace

std::uint16_t TakeStandardStreams() {
  OutputLength = 0;
  OutputFailure = kDosOk;
  const DWORD kWhich[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    Streams[i] = GetStdHandle(kWhich[i]);
    StreamMissing[i] = Streams[i] == nullptr || Streams[i] == INVALID_HANDLE_VALUE;
  }
  DWORD mode = 0;
  OutputIsTerminal = !StreamMissing[1] && GetConsoleMode(Streams[1], &mode) != 0;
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
  if (kOutputBlock - OutputLength < count) WriteOut();
  return OutputBuffer + OutputLength;
}

void OutputCommit(std::size_t used) {
  if (OutputFailure != kDosOk) return;
  OutputLength += used;
  if (OutputIsTerminal) WriteOut();
}

std::uint16_t ErrorBytes(const char* bytes, std::size_t count) {
  return WriteAll(2, bytes, count, HostCall::kErrorOutput);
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

std::uint16_t InputBytes(char* buffer, std::size_t capacity, std::size_t* got) {
  *got = 0;
  std::uint16_t injected = InjectedFault(HostCall::kInput, "stdin");
  if (injected != kDosOk) return injected;
  if (StreamMissing[0]) return kDosInvalidHandle;
  DWORD count = 0;
  DWORD piece = capacity > 0x10000000 ? 0x10000000 : static_cast<DWORD>(capacity);
  if (!ReadFile(Streams[0], buffer, piece, &count, nullptr)) {
    DWORD error = GetLastError();
    // A pipe whose writer has gone is the end of the input.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return kDosOk;
    return HostErrorFromSystemError(static_cast<long>(error)).dos;
  }
  *got = count;
  return kDosOk;
}
