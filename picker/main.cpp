// pickcol: reads fixed-column report lines from standard input and writes the
// columns named on its command line, in the order named.
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/doserror.h"
#include "host/stdstreams.h"
#include "picker/columnnames.h"
#include "picker/cut.h"
#include "picker/linereader.h"
#include "userfile/schema.h"

namespace {

// Exit codes. 1 is the bad argument; the two I/O failures get codes of their
// own so that a script can tell them from it and from success.
constexpr int kExitDone = 0;
constexpr int kExitBadArgument = 1;
constexpr int kExitWriteFailed = 2;
constexpr int kExitReadFailed = 3;

void OutputText(const char* text) {
  char line[128];
  std::size_t length = std::strlen(text);
  std::memcpy(line, text, length);
  std::memcpy(line + length, "\r\n", 2);
  OutputBytes(line, length + 2);
}

void WriteUsage() {
  OutputText("Syntax:");
  OutputText("");
  OutputText("  type filename.ext | pickcol name alias phoneno");
  OutputText("");
  OutputText("Use `pickcol /list' for a list of possible arguments.");
}

constexpr const char* kHelp[] = {
    "Usage: pickcol COLUMN...",
    "       pickcol /list",
    "Cuts the named columns out of userlist's fixed-column lines on standard input,",
    "in the order named, each followed by one space.",
    "",
    "  COLUMN         a column name, in any case (pickcol /list names them all)",
    "  /list          the column names",
    "  --help, -h, /? this text",
    "  --version      the name and version",
    "",
    "Example:  userlist | pickcol name alias phoneno",
    "The manual: man pickcol",
};

bool IsHelp(const char* argument) {
  return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0 ||
         std::strcmp(argument, "/?") == 0;
}

// Ten lines of 71 characters: four names a line at positions 1, 21, 41, 61.
void WriteColumnList() {
  constexpr int kPerLine = 4;
  constexpr int kSlot = 20;
  constexpr int kListWidth = 71;
  for (int first = 0; first < kColumnCount; first += kPerLine) {
    char text[kListWidth + 1];
    std::memset(text, ' ', kListWidth);
    text[kListWidth] = '\0';
    for (int i = first; i < first + kPerLine && i < kColumnCount; ++i) {
      std::string_view name = kColumns[i].name;
      std::memcpy(text + (i - first) * kSlot, name.data(), name.size());
    }
    OutputText(text);
  }
}

int ReportIoFailure(const char* what, std::uint16_t result, int exitCode) {
  char message[128];
  std::snprintf(message, sizeof message, "PICKCOL Error - Cannot %s: %s (I/O error %u)", what,
                DosResultText(result), static_cast<unsigned>(result));
  ErrorLine(message);
  return exitCode;
}

// The end of a run that wrote output: what is buffered goes out, and a
// failure of standard output is told.
int Finish(int exitCode) {
  if (std::uint16_t written = OutputFlush()) {
    return ReportIoFailure("write standard output", written, kExitWriteFailed);
  }
  return exitCode;
}

// The argument as typed, however long.
int ReportBadArgument(const char* argument) {
  static const char kPrefix[] = "PICKCOL Error - Bad Argument: `";
  bool told = ErrorBytes(kPrefix, sizeof kPrefix - 1) == kDosOk &&
              ErrorBytes(argument, std::strlen(argument)) == kDosOk &&
              ErrorBytes("'\r\n", 3) == kDosOk;
  if (!told) {
    // A standard error that cannot be written leaves the exit code to tell.
  }
  return kExitBadArgument;
}

void WriteCut(LineView line, const ColumnSpan* spans, std::size_t count, std::size_t maxLength) {
  if (maxLength + 2 + kCutSlack <= kOutputBlock) {
    char* out = OutputReserve(maxLength + 2 + kCutSlack);
    std::size_t length = CutLine(line, spans, count, out);
    std::memcpy(out + length, "\r\n", 2);
    OutputCommit(length + 2);
    return;
  }
  // So many columns that one output line outgrows the output buffer: cut
  // column by column.
  char piece[64 + kCutSlack];
  for (std::size_t i = 0; i < count; ++i) OutputBytes(piece, CutLine(line, spans + i, 1, piece));
  OutputBytes("\r\n", 2);
}

// Cuts every line of standard input; returns the exit code.
int CutInput(LineReader& reader, const ColumnSpan* spans, std::size_t count) {
  std::size_t maxLength = MaxCutLength(spans, count);
  LineView line;
  LineEnd end;
  std::uint16_t error = 0;
  while (ReadLine(reader, &line, &end, &error)) {
    // A last line without a line feed is still a line; only an empty last
    // piece is nothing.
    if (end == LineEnd::kEndOfInput && line.length == 0) break;
    WriteCut(line, spans, count, maxLength);
    if (OutputResult() != kDosOk) return Finish(kExitDone);
  }
  if (error != kDosOk) {
    int written = Finish(kExitDone);
    if (written != kExitDone) return written;
    return ReportIoFailure("read standard input", error, kExitReadFailed);
  }
  return Finish(kExitDone);
}

}  // namespace

int main(int argc, char** argv) {
  if (TakeStandardStreams() != kDosOk) return kExitWriteFailed;
  if (argc == 1) {
    WriteUsage();
    return Finish(kExitDone);
  }
  bool help = false, version = false;
  for (int i = 1; i < argc; ++i) {
    help |= IsHelp(argv[i]);
    version |= std::strcmp(argv[i], "--version") == 0;
  }
  if (help) {
    for (const char* line : kHelp) OutputText(line);
    return Finish(kExitDone);
  }
  if (version) {
    OutputText("pickcol " PICKCOL_VERSION);
    return Finish(kExitDone);
  }
  if (argc == 2 && IsListArgument(argv[1])) {
    WriteColumnList();
    return Finish(kExitDone);
  }
  std::size_t count = static_cast<std::size_t>(argc - 1);
  std::unique_ptr<ColumnSpan[]> spans(new ColumnSpan[count]);
  for (std::size_t i = 0; i < count; ++i) {
    if (!FindNamedColumn(argv[i + 1], &spans[i])) return ReportBadArgument(argv[i + 1]);
  }
  // The reader's buffers are large; the program keeps one for its whole run.
  static LineReader reader;
  StartLineReader(reader, nullptr);
  return CutInput(reader, spans.get(), count);
}
