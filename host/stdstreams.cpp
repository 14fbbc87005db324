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

std::uint16_t TakeStandardStreams() {
  TakeTerminalForm();
  return Host().takeStreams(StreamMissing, StreamIsTerminal).dos;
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
  // A message may name a path or an argument with control bytes in it; at a
  // terminal they must not act.
  std::string cleaned = CleanedFor(text, StandardErrorForm());
  // One message is one line, in a log too: a line end inside it (an
  // argument or a name that holds one) is written as its escape.
  std::string line;
  line.reserve(cleaned.size() + 2);
  std::size_t kept = 0;  // where the text not yet copied begins
  for (std::size_t i = 0; i < cleaned.size(); ++i) {
    if (cleaned[i] != '\n' && cleaned[i] != '\r') continue;
    line.append(cleaned, kept, i - kept);
    line += cleaned[i] == '\n' ? "\\n" : "\\r";
    kept = i + 1;
  }
  line.append(cleaned, kept);
  line += "\r\n";
  // Nothing is left to tell of a failed standard error.
  static_cast<void>(WriteStream(2, line.data(), line.size()));
}

void MessageLine(std::string_view text) {
  ErrorLine(Utf8OfHostText(text, DosCodePage()));
}

std::uint16_t InputBytes(char* buffer, std::size_t capacity, std::size_t* got) {
  *got = 0;
  if (StreamMissing[0]) return kDosInvalidHandle;
  for (;;) {
    HostError read = Host().readStream(buffer, capacity, got);
    if (read.reason != HostReason::kInterrupted) return read.dos;
  }
}
