// Any input bytes and any column arguments through pickcol's line reader and
// cut, against a direct model of the DOS text stream and the cut. The input
// arrives in pieces of a size the fuzzer chooses, so lines cross reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/doserror.h"
#include "picker/columnnames.h"
#include "picker/cut.h"
#include "picker/linereader.h"
#include "userfile/schema.h"

namespace {

const std::uint8_t* Input;
std::size_t InputLeft;
std::size_t Piece;

std::uint16_t FromMemory(char* buffer, std::size_t capacity, std::size_t* got) {
  std::size_t count = InputLeft < Piece ? InputLeft : Piece;
  if (count > capacity) count = capacity;
  std::memcpy(buffer, Input, count);
  Input += count;
  InputLeft -= count;
  *got = count;
  return kDosOk;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t count = data[0] % 8;
  Piece = 1 + data[1] * 37;
  if (size < 2 + count) return 0;
  std::vector<ColumnSpan> spans;
  for (std::size_t i = 0; i < count; ++i) {
    int column = data[2 + i] % kColumnCount;
    spans.push_back(ColumnSpan{kColumnStarts.at[column] - 1, kColumns[column].width});
  }
  Input = data + 2 + count;
  InputLeft = size - 2 - count;
  std::string expected = Model(Input, InputLeft, spans);

  static LineReader reader;
  StartLineReader(reader, FromMemory);
  std::string out;
  std::vector<char> cut(MaxCutLength(spans.data(), spans.size()) + kCutSlack);
  LineView line;
  LineEnd end;
  std::uint16_t error = 0;
  while (ReadLine(reader, &line, &end, &error)) {
    if (end == LineEnd::kEndOfInput && line.length == 0) break;
    out.append(cut.data(), CutLine(line, spans.data(), spans.size(), cut.data()));
    out += "\r\n";
  }
  if (error != 0 || out != expected) std::abort();
  return 0;
}
