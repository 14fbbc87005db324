// Standard streams over the Win32 standard handles, written and read as
// bytes: no translation of line ends, since the lines carry their CR LF.
#include "host/stdstreams.h"

#include <windows.h>

#include "host/doserror.h"
#include "host/fault.h"
#include "host/streamwrites.h"

namespace {

// The host layer's own state: the three standard handles. A program started
// without one has none to write to; every write fails as on a closed one,
// and no file can take its place.
HANDLE Streams[3] = {nullptr, nullptr, nullptr};
bool StreamMissing[3] = {true, true, true};

}  // namespace

std::uint16_t TakeHostStreams(bool* outputIsTerminal) {
  const DWORD kWhich[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    Streams[i] = GetStdHandle(kWhich[i]);
    StreamMissing[i] = Streams[i] == nullptr || Streams[i] == INVALID_HANDLE_VALUE;
  }
  DWORD mode = 0;
  *outputIsTerminal = !StreamMissing[1] && GetConsoleMode(Streams[1], &mode) != 0;
  return kDosOk;
}

std::uint16_t WriteHostStream(StandardStream stream, const char* bytes, std::size_t count) {
  int which = static_cast<int>(stream);
  if (count > 0 && StreamMissing[which]) return kDosInvalidHandle;
  HostCall call = stream == StandardStream::kOutput ? HostCall::kOutput : HostCall::kErrorOutput;
  while (count > 0) {
    std::uint16_t injected = InjectedFault(call, which == 1 ? "stdout" : "stderr");
    if (injected != kDosOk) return injected;
    DWORD piece = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!WriteFile(Streams[which], bytes, piece, &written, nullptr)) {
      return HostErrorFromSystemError(static_cast<long>(GetLastError())).dos;
    }
    if (written == 0) return kDosShortWrite;
    bytes += written;
    count -= written;
  }
  return kDosOk;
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
