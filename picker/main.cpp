// pickcol: reads fixed-column report lines from standard input and writes the
// columns named on its command line, in the order named.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "endings/endings.h"
#include "host/doserror.h"
#include "host/entry.h"
#include "host/stdstreams.h"
#include "host/system.h"
#include "host/terminal.h"
#include "options/names.h"
#include "options/nearest.h"
#include "output/output.h"
#include "picker/columnnames.h"
#include "picker/cut.h"
#include "picker/linereader.h"
#include "picker/options.h"
#include "text/codepages.h"
#include "userfile/schema.h"

namespace {

// The exit code of a run that ends well; the failures' codes are the table
// of endings'.
constexpr int kExitDone = 0;

// Text lines; a failure is kept by the output and told when it is written
// out.
void WriteText(Output& output, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) {
    if (!OutputLine(output, line).ok()) return;
  }
}

// The DOS program's syntax, whose `type` is cmd's.
void WriteUsage(Output& output) {
  WriteText(output, {"Syntax:", "", "  type filename.ext | pickcol name alias phoneno", "",
                     "Use `pickcol /list' for a list of possible arguments."});
}

// Where the host has no type command, after the syntax, its own way.
void TellTheHostsWay() {
  if constexpr (kHostSystem != HostSystem::kWindows) {
    MessageLine(
        "pickcol: type is cmd's; on this system cut a listing with userlist | pickcol name alias "
        "phoneno, or pickcol name alias phoneno < users.txt (pickcol --help tells more)");
  }
}

void WriteHelp(Output& output) {
  for (const std::string& line : synopsis::TextLines("pickcol", PickSynopsis())) {
    WriteText(output, {line});
  }
  WriteText(output,
            {"Cuts the named columns out of userlist's fixed-column lines on standard input,",
             "in the order named, each followed by one space.", "",
             "  COLUMN                a column name, in any case (pickcol /list names them)"});
  for (const std::string& line : OptionUsage(PickOptionTable())) WriteText(output, {line});
  constexpr bool windows = kHostSystem == HostSystem::kWindows;
  // The examples' pages come from the table: the default and another.
  const std::string usual = std::to_string(kCodePageTable[0].number);
  const std::string other = std::to_string(kCodePageTable[kCodePageCount - 1].number);
  const std::string pageOption = LongOption(optionname::kCodePage);
  const std::string slashes = "Every --option is also /option, in any case: /encoding NAME, /" +
                              std::string(optionname::kCodePage) + ":" + other + ".";
  const std::string decoded =
      "decoded from the code page (" + usual + " unless " + pageOption + " gives another), control";
  const std::string sameCut = "          userlist " + pageOption + " " + other + " | pickcol " +
                              pageOption + " " + other + " name alias";
  const std::string utf8Cut =
      "          userlist " + pageOption + " " + other + " --encoding=utf-8 | pickcol name alias";
  WriteText(
      output,
      {
          slashes,
          "",
          windows ? "Into a file or a pipe the cuts are the input's bytes. At a console they are"
                  : "Into a file or a pipe the cuts are the input's bytes. At a terminal they are",
          decoded,
          windows ? "bytes shown as their PC glyphs, so that no byte of the input acts on the"
                  : "bytes shown as their PC glyphs (as ? outside UTF-8), so that no byte of",
          windows ? "console." : "the input acts on the terminal.",
          "",
          "Example:  userlist | pickcol name alias phoneno",
          sameCut,
          utf8Cut,
          windows ? "The manual: pickcol.txt beside pickcol.exe" : "The manual: man pickcol",
      });
}

// Ten lines of 71 characters: four names a line at positions 1, 21, 41, 61.
void WriteColumnList(Output& output) {
  constexpr int kPerLine = 4;
  constexpr int kSlot = 20;
  constexpr int kListWidth = 71;
  for (int first = 0; first < kColumnCount; first += kPerLine) {
    std::string text(kListWidth, ' ');
    for (int i = first; i < first + kPerLine && i < kColumnCount; ++i) {
      text.replace(static_cast<std::size_t>((i - first) * kSlot), kColumns[i].name.size(),
                   kColumns[i].name);
    }
    WriteText(output, {text});
  }
}

// The lines of a failure, from the table of endings; returns its exit code.
int End(const Error& failure) {
  WriteEnding(EndingOf(failure));
  return ExitCodeOf(failure);
}

// The end of a run that wrote output: what is buffered goes out, and a
// failure of standard output is told. A reader that went away (with SIGPIPE
// ignored, or on Windows) ends a filter normally: quietly, with exit code 0,
// and *quiet tells so.
int Finish(Output& output, int exitCode, bool* quiet = nullptr) {
  HostError written = OutputFlush(output);
  if (quiet != nullptr) *quiet = written.reason == HostReason::kReaderGone;
  if (written.reason == HostReason::kReaderGone) return kExitDone;
  if (!written.ok()) {
    return End(Error::Of(CutOutputFailed{written.dos, SystemErrorText(written.system)}));
  }
  return exitCode;
}

// The argument as typed, however long, and the column names nearest to it.
// A standard error that cannot be written leaves the exit code to tell.
int ReportBadArgument(std::string_view argument) {
  if (IsListArgument(std::string(argument).c_str())) {
    return End(Error::Of(BadColumnArgument{std::string(argument), {}, true}));
  }
  std::vector<std::string_view> names;
  for (const Column& column : kColumns) names.push_back(column.name);
  return End(
      Error::Of(BadColumnArgument{std::string(argument), NearestNames(argument, names), false}));
}

// What the input's lines were, against what pickcol cuts: fixed-column
// lines of 342 characters. Told at the end, on standard error.
struct InputShape {
  std::size_t lines = 0;       // lines read
  std::size_t otherWidth = 0;  // of them not 342 characters wide
  std::size_t first = 0;       // the first of those: its number and width
  std::size_t firstWidth = 0;
  const char* looksLike = nullptr;  // what the first line plainly is instead, if anything
};

bool Contains(LineView line, std::string_view text) {
  return std::string_view(line.chars, line.length).find(text) != std::string_view::npos;
}

// The other outputs of userlist, by their first line: the legend's first
// label and its rule (code page 437, or UTF-8 after iconv), a JSON object, a
// delimited line of quoted fields.
const char* LooksLike(LineView line) {
  std::string_view text(line.chars, line.length);
  if (text.rfind("Language ", 0) == 0 &&
      (Contains(line, "\xC4") || Contains(line, "\xE2\x94\x80"))) {
    return "the legend: pickcol cuts fixed-column lines; leave out /l";
  }
  if (text.rfind("{\"", 0) == 0) {
    return "a JSON object: pickcol cuts fixed-column lines; leave out /j";
  }
  if (text.rfind("\"", 0) == 0 && Contains(line, "\",\"")) {
    return "a comma-separated line: pickcol cuts fixed-column lines; leave out /d";
  }
  return nullptr;
}

// Of a line width characters wide (a UTF-8 line's counted in characters).
void Note(InputShape& shape, LineView line, std::size_t width) {
  ++shape.lines;
  if (shape.lines == 1) shape.looksLike = LooksLike(line);
  if (width == kFixedLineWidth) return;
  if (shape.otherWidth++ == 0) {
    shape.first = shape.lines;
    shape.firstWidth = width;
  }
}

void TellShape(const InputShape& shape) {
  if (shape.looksLike != nullptr)
    MessageLine(std::string("pickcol: line 1 looks like ") + shape.looksLike);
  if (shape.otherWidth == 0) return;
  std::string count = shape.otherWidth == 1 ? "1 input line is"
                                            : std::to_string(shape.otherWidth) + " input lines are";
  MessageLine("pickcol: " + count + " not " + std::to_string(kFixedLineWidth) +
              " characters wide, the first line " + std::to_string(shape.first) + " with " +
              std::to_string(shape.firstWidth) +
              "; pickcol cuts every line at the columns' places, so its cuts of such lines may "
              "hold wrong values");
}

// One cut line, of a code page 437 line or, where characters is given, of
// a UTF-8 line; returns how the output has gone so far.
// Whether it went; a failure stays with the output. A flag, not the write's
// result, on this path of every line: copying that costs the cut a sixth.
bool WriteCut(Output& output, LineView line, const Utf8Line* characters, const ColumnSpan* spans,
              std::size_t count, std::size_t maxLength) {
  auto cut = [&](const ColumnSpan* from, std::size_t columns, char* out) {
    return characters != nullptr ? CutUtf8Line(line, *characters, from, columns, out)
                                 : CutLine(line, from, columns, out);
  };
  auto commit = [&](std::size_t used) {
    return (characters != nullptr ? OutputCommitUtf8(output, used) : OutputCommit(output, used))
        .ok();
  };
  if (maxLength + 2 + kCutSlack <= kOutputBlock) {
    char* out = OutputReserve(output, maxLength + 2 + kCutSlack);
    std::size_t length = cut(spans, count, out);
    std::memcpy(out + length, "\r\n", 2);
    return commit(length + 2);
  }
  // So many columns that one output line outgrows the output buffer: cut
  // column by column.
  bool written = true;
  for (std::size_t i = 0; i < count && written; ++i) {
    char* out = OutputReserve(output, 4 * 64 + kCutSlack);
    written = commit(cut(spans + i, 1, out));
  }
  if (!written) return false;
  std::memcpy(OutputReserve(output, 2), "\r\n", 2);
  return commit(2);
}

// Cuts every line of standard input; returns the exit code.
int CutInput(Output& output, LineReader& reader, const ColumnSpan* spans, std::size_t count) {
  std::size_t maxLength = MaxCutLength(spans, count);
  std::size_t maxUtf8Length = MaxUtf8CutLength(spans, count);
  LineView line;
  LineEnd end;
  HostError error;
  InputShape shape;
  // Where a UTF-8 line's characters stand; large, so kept for the run.
  static Utf8Line characters;
  while (ReadLine(reader, &line, &end, &error)) {
    // A last line without a line feed is still a line; only an empty last
    // piece is nothing.
    if (end == LineEnd::kEndOfInput && line.length == 0) break;
    bool utf8 = ReadUtf8Line(line, &characters);
    Note(shape, line, utf8 ? characters.fullCharacters : line.full);
    bool written = utf8 ? WriteCut(output, line, &characters, spans, count, maxUtf8Length)
                        : WriteCut(output, line, nullptr, spans, count, maxLength);
    if (!written) break;
  }
  bool readerGone = false;
  int written = Finish(output, kExitDone, &readerGone);
  if (written == kExitDone && !readerGone) TellShape(shape);
  if (written != kExitDone || error.ok()) return written;
  return End(Error::Of(CutInputFailed{error.dos, SystemErrorText(error.system)}));
}

// The words of the command line that are no option, and each /list among
// them, in the order given: what is to be cut, or a bad argument.
std::vector<std::string> Words(const ParsedArguments<PickOptions>& parsed) {
  std::vector<std::pair<int, std::string>> words;
  for (const IgnoredArgument& operand : parsed.others) {
    words.emplace_back(operand.position, operand.argument);
  }
  for (const GivenOption& given : parsed.given) {
    if (given.row == kListRow) words.emplace_back(given.position, given.spelled);
  }
  std::sort(words.begin(), words.end());
  std::vector<std::string> ordered;
  for (auto& [position, word] : words) ordered.push_back(std::move(word));
  return ordered;
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  if (HostError taken = TakeStandardStreams(); !taken.ok()) {
    return End(Error::Of(StreamsUntaken{"pickcol", taken.dos}));
  }
  ParsedArguments<PickOptions> parsed = ParsePickArguments(argc, argv);
  if (parsed.refused) return End(parsed.refused);
  const PickOptions& options = parsed.settings;
  std::vector<std::string> words = Words(parsed);
  Output output = StandardOutput();
  // The lines cut are the BBS's text in its code page, shown as the encoding
  // has it.
  ShowAs(output, StandardOutputForm(options.encoding), options.codePage);
  if (words.empty() && !options.help && !options.version) {
    WriteUsage(output);
    int code = Finish(output, kExitDone);
    if (code == kExitDone) TellTheHostsWay();
    return code;
  }
  if (options.help) {
    WriteHelp(output);
    return Finish(output, kExitDone);
  }
  if (options.version) {
    WriteText(output, {"pickcol " PICKCOL_VERSION});
    return Finish(output, kExitDone);
  }
  if (words.size() == 1 && options.list) {
    WriteColumnList(output);
    return Finish(output, kExitDone);
  }
  std::size_t count = words.size();
  std::unique_ptr<ColumnSpan[]> spans(new ColumnSpan[count]);
  for (std::size_t i = 0; i < count; ++i) {
    // /list beside column names is no column.
    if (IsListArgument(words[i].c_str()) || !FindNamedColumn(words[i].c_str(), &spans[i])) {
      return ReportBadArgument(words[i]);
    }
  }
  // The reader's buffers are large; the program keeps one for its whole run.
  static LineReader reader;
  StartLineReader(reader, nullptr);
  return CutInput(output, reader, spans.get(), count);
}
