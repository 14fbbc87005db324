// Any input bytes and any column arguments through pickcol's line reader and
// cut, against a direct model of the DOS text stream and the cut. The input
// arrives in pieces of a size the fuzzer chooses, so lines cross reads.
// Then pickcol as a user starts it, through its own entry point over the
// in-memory host: the same columns, or a command line drawn from its option
// table, standard input and output of every kind; a run of the columns alone
// into a file writes what the model does, and every run ends with a
// documented exit code and standard-error lines of the program's own kinds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/arguments.h"
#include "host/doserror.h"
#include "host/entry.h"
#include "host/memory/memoryfiles.h"
#include "picker/columnnames.h"
#include "picker/cut.h"
#include "picker/linereader.h"
#include "picker/options.h"
#include "userfile/schema.h"

namespace {

const std::uint8_t* Input;
std::size_t InputLeft;
std::size_t Piece;

HostError FromMemory(char* buffer, std::size_t capacity, std::size_t* got) {
  std::size_t count = InputLeft < Piece ? InputLeft : Piece;
  if (count > capacity) count = capacity;
  std::memcpy(buffer, Input, count);
  Input += count;
  InputLeft -= count;
  *got = count;
  return HostError{};
}

// The picker's output, written the plain way over the whole input at once:
// the stream ends at the first Ctrl-Z after which only Ctrl-Z, CR and LF
// come; every line up to there, carriage returns dropped, cut to 511
// characters; a last piece without a line feed is written when it holds
// anything.
std::string Model(const std::uint8_t* data, std::size_t size,
                  const std::vector<ColumnSpan>& spans) {
  std::string out, line;
  bool any = false;
  auto emit = [&] {
    for (const ColumnSpan& span : spans) {
      if (static_cast<std::size_t>(span.offset) < line.size())
        out += line.substr(static_cast<std::size_t>(span.offset),
                           static_cast<std::size_t>(span.width));
      out += ' ';
    }
    out += "\r\n";
    line.clear();
    any = false;
  };
  // markerFrom[i]: bytes i to the end are all Ctrl-Z, CR or LF.
  std::vector<bool> markerFrom(size + 1, true);
  for (std::size_t i = size; i-- > 0;)
    markerFrom[i] = markerFrom[i + 1] && (data[i] == 0x1A || data[i] == '\r' || data[i] == '\n');
  std::size_t end = size;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0x1A && markerFrom[i]) {
      end = i;
      break;
    }
  }
  for (std::size_t i = 0; i < end; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\n') {
      emit();
    } else if (c != '\r') {
      if (line.size() < kMaxLineLength) line += c;
      any = true;
    }
  }
  if (any) emit();
  return out;
}

// A broken promise: which one, on the real standard error, and the end.
#define Check(condition) ((condition) ? static_cast<void>(0) : Broken(#condition, __LINE__))

[[noreturn]] void Broken(const char* promise, int line) {
  std::fprintf(stderr, "broken at line %d: %s\n", line, promise);
  std::abort();
}

bool KnownErrorLine(std::string_view line) {
  for (std::string_view start : {"PICKCOL Error - ", "pickcol: ", "Runtime error "}) {
    if (line.substr(0, start.size()) == start) return true;
  }
  // The nearest column names after a bad one, an indented list.
  return line.empty() || line[0] == ' ';
}

// Whether a line of the input might be cut as the UTF-8 form: one whose
// length (CR left out) is not 342 with a byte outside ASCII in it.
bool MayBeUtf8(const std::uint8_t* input, std::size_t size) {
  std::size_t length = 0;
  bool wide = false;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || input[i] == '\n') {
      if (wide && length != 342) return true;
      length = 0;
      wide = false;
    } else if (input[i] != '\r') {
      ++length;
      wide |= input[i] >= 0x80;
    }
  }
  return false;
}

// The whole program on the input: the flags byte picks the command line and
// the streams.
void RunProgram(std::uint8_t flags, const std::uint8_t* choices, const std::vector<int>& columns,
                const std::uint8_t* input, std::size_t size, const std::string& expected) {
  MemoryStreams streams;
  constexpr MemoryStream kOutputs[] = {
      MemoryStream::kFile, MemoryStream::kPipe, MemoryStream::kTerminal, MemoryStream::kMissing,
      MemoryStream::kFull, MemoryStream::kFile, MemoryStream::kFile,     MemoryStream::kFile};
  streams.output = kOutputs[flags & 7];
  streams.pipeLimit = std::size_t{choices[0]} * 64;
  constexpr MemoryStream kInputs[] = {MemoryStream::kPipe, MemoryStream::kFile,
                                      MemoryStream::kTerminal, MemoryStream::kMissing};
  streams.input = kInputs[(flags >> 3) & 3];
  streams.inputBytes.assign(reinterpret_cast<const char*>(input), size);
  streams.errorIsTerminal = (flags & 0x20) != 0;
  SetMemoryStreams(streams);

  std::vector<std::string> args{"pickcol"};
  const bool plain = (flags & 0x40) == 0;
  if (plain) {
    for (int column : columns) args.emplace_back(kColumns[column].name);
  } else {
    std::vector<std::string> words;
    for (int column : columns) words.emplace_back(kColumns[column].name);
    words.emplace_back("/list");
    words.emplace_back("NAME");
    words.emplace_back("nmae");
    ArgumentSource source{choices, static_cast<int>(columns.size()), words};
    args = DrawArguments(PickOptionTable(), source, "pickcol");
  }
  std::vector<char*> argv = Argv(args);
  const int code = ProgramMain(static_cast<int>(args.size()), argv.data());
  Check(code == 0 || code == 1 || code == 2 || code == 3 || code == 64);
  const std::string& err = MemoryStandardError();
  for (std::size_t at = 0; at < err.size();) {
    std::size_t end = err.find("\r\n", at);
    Check(end != std::string::npos);
    Check(KnownErrorLine(std::string_view(err).substr(at, end - at)));
    at = end + 2;
  }
  const bool readable =
      streams.input == MemoryStream::kPipe || streams.input == MemoryStream::kFile;
  // A run of the columns alone into a file succeeds, and writes what the
  // model does, where no line may be taken as the UTF-8 form (a line of
  // another length than 342 with a byte outside ASCII), which is cut by
  // characters instead.
  if (plain && !columns.empty() && readable && streams.output == MemoryStream::kFile) {
    Check(code == 0);
    if (!MayBeUtf8(input, size)) Check(MemoryStandardOutput() == expected);
  }
  Check(OpenMemoryHandles() == 0);
  // The next run starts from nothing, and this one gives back all it took.
  ResetMemoryHost();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseMemoryHost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes of the count and the piece size, one for the whole program's
  // command line and streams, then a byte a column, then the input.
  if (size < 3) return 0;
  std::size_t count = data[0] % 8;
  Piece = 1 + data[1] * 37;
  const std::uint8_t flags = data[2];
  const std::size_t head = 3 + count + 2 * count + 1;
  if (size < head) return 0;
  std::vector<ColumnSpan> spans;
  std::vector<int> columns;
  for (std::size_t i = 0; i < count; ++i) {
    int column = data[3 + i] % kColumnCount;
    columns.push_back(column);
    spans.push_back(ColumnSpan{kColumnStarts.at[column] - 1, kColumns[column].width});
  }
  const std::uint8_t* choices = data + 3 + count;  // two bytes an argument, and a pipe's limit
  Input = data + head;
  InputLeft = size - head;
  const std::uint8_t* input = Input;
  const std::size_t inputSize = InputLeft;
  std::string expected = Model(Input, InputLeft, spans);

  static LineReader reader;
  StartLineReader(reader, FromMemory);
  std::string out;
  std::vector<char> cut(MaxCutLength(spans.data(), spans.size()) + kCutSlack);
  LineView line;
  LineEnd end;
  HostError error;
  while (ReadLine(reader, &line, &end, &error)) {
    if (end == LineEnd::kEndOfInput && line.length == 0) break;
    out.append(cut.data(), CutLine(line, spans.data(), spans.size(), cut.data()));
    out += "\r\n";
  }
  if (!error.ok() || out != expected) std::abort();
  RunProgram(flags, choices, columns, input, inputSize, expected);
  return 0;
}
