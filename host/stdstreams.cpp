// The standard streams over the host's methods, written once: the streams
// the program was started without, whole writes made of partial ones, and
// reads cut short by a signal made again.
#include "host/stdstreams.h"

#include <string>

#include "host/doserror.h"
#include "host/dospath.h"
#include "host/methods.h"
#include "host/terminal.h"
#include "text/unicode.h"

namespace {

// The host layer's own state: which standard descriptors the program was
// started without (they hold placeholders and answer as closed), and which
// are terminals.
bool StreamMissing[3] = {false, false, false};
bool StreamIsTerminal[3] = {false, false, false};

HostError WriteStream(int stream, const char* bytes, std::size_t count) {
  if (count > 0 && StreamMissing[stream]) return HostError{kDosInvalidHandle, HostReason::kNotOpen};
  while (count > 0) {
    std::size_t done = 0;
    HostError written = Host().writeStream(stream, bytes, count, &done);
    if (written.reason == HostReason::kInterrupted) continue;
    if (!written.ok()) return written;
    if (done == 0) return HostError{kDosShortWrite, HostReason::kDiskFull};
    bytes += done;
    count -= done;
  }
  return HostError{};
}

}  // namespace

HostError TakeStandardStreams() {
  TakeTerminalForm();
  return Host().takeStreams(StreamMissing, StreamIsTerminal);
}

bool StandardOutputIsTerminal() {
  return StreamIsTerminal[1];
}

bool StandardStreamIsTerminal(int stream) {
  return StreamIsTerminal[stream];
}

TextForm StandardOutputForm(Encoding choice) {
  switch (choice) {
    case Encoding::kCp437:
      // The DOS bytes, at a console too: shown in its code page.
      Host().keepConsoleBytes(1);
      return TextForm::kExact;
    case Encoding::kUtf8:
      return TextForm::kUtf8;
    case Encoding::kAuto:
      break;
  }
  return StandardStreamIsTerminal(1) ? TerminalForm() : TextForm::kExact;
}

TextForm StandardErrorForm() {
  return StandardStreamIsTerminal(2) ? TerminalForm() : TextForm::kExact;
}

HostError WriteStandardOutput(const char* bytes, std::size_t count) {
  return WriteStream(1, bytes, count);
}

void ErrorLine(std::string_view text) {
  // A message may name a path, an argument or a stored text with control
  // bytes in it. They must not act on a terminal, neither here nor when a
  // log or a mail of it reaches one, and one message stays one line: each
  // shows as its glyph, the same into a file as at a terminal (as "?" where
  // the terminal's character set has no glyphs).
  std::string line = StandardErrorForm() == TextForm::kLocale ? TextInLocale(text, false)
                                                              : CleanedFor(text, TextForm::kUtf8);
  line += "\r\n";
  // Nothing is left to tell of a failed standard error.
  static_cast<void>(WriteStream(2, line.data(), line.size()));
}

void MessageLine(std::string_view text) {
  ErrorLine(Utf8OfHostText(text, DosCodePage()));
}

HostError InputBytes(char* buffer, std::size_t capacity, std::size_t* got) {
  *got = 0;
  if (StreamMissing[0]) return HostError{kDosInvalidHandle, HostReason::kOther};
  for (;;) {
    HostError read = Host().readStream(buffer, capacity, got);
    if (read.reason != HostReason::kInterrupted) return read;
  }
}
