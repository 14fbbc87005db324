// pickcol: reads fixed-column report lines from standard input and writes the
// columns named on its command line, in the order named.
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/doserror.h"
#include "host/process.h"
#include "host/stdstreams.h"
#include "picker/columns.h"
#include "picker/cut.h"
#include "picker/linereader.h"

namespace {

// Exit codes. 1 is the bad argument of the original tool; the two I/O failures
// get codes of their own so that a script can tell them from it and from
// success.
constexpr int kExitBadArgument = 1;
constexpr int kExitWriteFailed = 2;
constexpr int kExitReadFailed = 3;

void WriteUsage() {
  OutputLine("Syntax:");
  OutputLine("");
  OutputLine("  type filename.ext | pickcol name alias phoneno");
  OutputLine("");
  OutputLine("Use `pickcol /list' for a list of possible arguments.");
}

// Ten lines of 71 characters: four names a line at positions 1, 21, 41, 61.
void WriteColumnList() {
  constexpr int kPerLine = 4;
  constexpr int kSlot = 20;
  constexpr int kListWidth = 71;
  for (int first = 0; first < kPickColumnCount; first += kPerLine) {
    char text[kListWidth + 1];
    std::memset(text, ' ', kListWidth);
    text[kListWidth] = '\0';
    for (int i = first; i < first + kPerLine && i < kPickColumnCount; ++i) {
      const char* name = kPickColumns[i].name;
      std::memcpy(text + (i - first) * kSlot, name, std::strlen(name));
    }
    OutputLine(text);
  }
}

void ReportIoFailure(const char* what, std::uint16_t result, int exitCode) {
  char message[128];
  int length =
      std::snprintf(message, sizeof message, "PICKCOL Error - Cannot %s: %s (I/O error %u)\r\n",
                    what, DosResultText(result), static_cast<unsigned>(result));
  if (length > 0) ErrorBytes(message, static_cast<std::size_t>(length));
  EndProgram(exitCode);
}

void OnWriteFailure(std::uint16_t result) {
  ReportIoFailure("write standard output", result, kExitWriteFailed);
}

void ReportBadArgument(const char* argument) {
  static const char kPrefix[] = "PICKCOL Error - Bad Argument: `";
  ErrorBytes(kPrefix, sizeof kPrefix - 1);
  ErrorBytes(argument, std::strlen(argument));
  ErrorBytes("'\r\n", 3);
  EndProgram(kExitBadArgument);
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

void CutInput(const ColumnSpan* spans, std::size_t count) {
  std::size_t maxLength = MaxCutLength(spans, count);
  LineView line;
  LineEnd end;
  std::uint16_t error = 0;
  while (ReadLine(&line, &end, &error)) {
    // A last line without a line feed is still a line; only an empty last
    // piece is nothing.
    if (end == LineEnd::kEndOfInput && line.length == 0) break;
    WriteCut(line, spans, count, maxLength);
  }
  if (error != kDosOk) {
    OutputFlush();
    ReportIoFailure("read standard input", error, kExitReadFailed);
  }
}

}  // namespace

int main(int argc, char** argv) {
  BeginProgram();
  SetOutputFailureHandler(OnWriteFailure);
  if (TakeStandardStreams() != kDosOk) EndProgram(kExitWriteFailed);
  if (argc == 1) {
    WriteUsage();
    EndProgram(0);
  }
  char lowered[kMaxColumnName + 1];
  if (argc == 2 && LowerCaseArgument(argv[1], lowered) && std::strcmp(lowered, "/list") == 0) {
    WriteColumnList();
    EndProgram(0);
  }
  std::size_t count = static_cast<std::size_t>(argc - 1);
  std::unique_ptr<ColumnSpan[]> spans(new ColumnSpan[count]);
  for (std::size_t i = 0; i < count; ++i) {
    const char* argument = argv[i + 1];
    if (!LowerCaseArgument(argument, lowered) || !FindColumn(lowered, &spans[i])) {
      ReportBadArgument(argument);
    }
  }
  CutInput(spans.get(), count);
  EndProgram(0);
}
