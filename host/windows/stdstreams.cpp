// The standard stream primitives over the Win32 standard handles: bytes
// into files and pipes, with no translation of line ends, since the lines
// carry their CR LF; text into a console, through WriteConsoleW, so that it
// shows whatever the console's code page.
#include <windows.h>

#include <string>

#include "host/dospath.h"
#include "host/platform.h"
#include "text/unicode.h"

namespace {

// The host layer's own state: the three standard handles, which of them are
// consoles, and which consoles get bytes rather than text.
HANDLE Streams[3] = {nullptr, nullptr, nullptr};
bool Console[3] = {false, false, false};
bool ConsoleBytes[3] = {false, false, false};

// UTF-8 (and any code page 437 byte among it) to the console as UTF-16, in
// pieces that the console takes whole.
HostError WriteConsoleText(HANDLE console, const char* bytes, std::size_t count) {
  std::u16string text = Utf16OfText(std::string_view(bytes, count), DosCodePage());
  std::size_t at = 0;
  while (at < text.size()) {
    DWORD piece = text.size() - at > 8192 ? 8192 : static_cast<DWORD>(text.size() - at);
    // A surrogate pair stays in one piece.
    if (piece == 8192 && text[at + piece - 1] >= 0xD800 && text[at + piece - 1] <= 0xDBFF) --piece;
    DWORD written = 0;
    if (!WriteConsoleW(console, reinterpret_cast<const wchar_t*>(text.data() + at), piece, &written,
                       nullptr)) {
      return HostErrorFromSystemError(static_cast<long>(GetLastError()));
    }
    if (written == 0) return HostError{kDosShortWrite, HostReason::kDiskFull};
    at += written;
  }
  return HostError{};
}

DWORD Piece(std::size_t count) {
  return count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
}

}  // namespace

// A program started without a standard handle has none to write to; every
// write fails as on a closed one, and no file can take its place.
HostError Platform::TakeStreams(bool (&missing)[3], bool (&terminal)[3]) {
  const DWORD kWhich[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    Streams[i] = GetStdHandle(kWhich[i]);
    missing[i] = Streams[i] == nullptr || Streams[i] == INVALID_HANDLE_VALUE;
  }
  DWORD mode = 0;
  for (int i = 0; i < 3; ++i) {
    terminal[i] = Console[i] = !missing[i] && GetConsoleMode(Streams[i], &mode) != 0;
  }
  return HostError{};
}

void Platform::KeepConsoleBytes(int stream) {
  ConsoleBytes[stream] = true;
}

HostError Platform::WriteStream(int stream, const char* bytes, std::size_t count,
                                std::size_t* done) {
  if (Console[stream] && !ConsoleBytes[stream]) {
    HostError written = WriteConsoleText(Streams[stream], bytes, count);
    *done = written.ok() ? count : 0;
    return written;
  }
  DWORD written = 0;
  if (!WriteFile(Streams[stream], bytes, Piece(count), &written, nullptr)) {
    return HostErrorFromSystemError(static_cast<long>(GetLastError()));
  }
  *done = written;
  return HostError{};
}

PathKind Platform::StandardInputKind() {
  DWORD mode = 0;
  if (GetConsoleMode(Streams[0], &mode)) return PathKind::kTerminal;
  return GetFileType(Streams[0]) == FILE_TYPE_DISK ? PathKind::kFile : PathKind::kOther;
}

HostError Platform::DuplicateStandardInput(std::intptr_t* handle) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), Streams[0], GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return HostErrorFromSystemError(static_cast<long>(GetLastError()));
  }
  *handle = reinterpret_cast<std::intptr_t>(copy);
  return HostError{};
}

// A pipe whose writer has gone is the end of the input.
HostError Platform::ReadStream(char* buffer, std::size_t capacity, std::size_t* done) {
  DWORD count = 0;
  if (!ReadFile(Streams[0], buffer, Piece(capacity), &count, nullptr)) {
    DWORD error = GetLastError();
    if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) {
      return HostErrorFromSystemError(static_cast<long>(error));
    }
    count = 0;
  }
  *done = count;
  return HostError{};
}
