// Buffered outputs, the same on every host.
#include "output/output.h"

#include <cstring>

#include "host/stdstreams.h"
#include "host/terminal.h"

namespace {

struct StandardOutputTarget final : OutputTarget {
  HostError Write(const char* bytes, std::size_t count) override {
    return WriteStandardOutput(bytes, count);
  }
};

struct MemoryTarget final : OutputTarget {
  explicit MemoryTarget(std::string* to) : into(to) {}
  HostError Write(const char* bytes, std::size_t count) override {
    into->append(bytes, count);
    return HostError{};
  }
  std::string* into;
};

// Writes the buffer out; a failure stays in the output, and the buffer is
// emptied either way, so that it stays usable as scratch space.
void WriteOut(Output& output) {
  if (output.result.ok() && output.length > 0) {
    output.result = output.target->Write(output.buffer.get(), output.length);
  }
  output.length = 0;
}

void Append(Output& output, const char* bytes, std::size_t count) {
  while (count > 0 && output.result.ok()) {
    if (output.length == kOutputBlock) WriteOut(output);
    std::size_t room = kOutputBlock - output.length;
    std::size_t piece = count < room ? count : room;
    std::memcpy(output.buffer.get() + output.length, bytes, piece);
    output.length += piece;
    bytes += piece;
    count -= piece;
  }
}

// Puts the bytes as the output's map shows them. Each CR LF pair is a line's
// end, whatever piece it is in; a CR or LF alone is a stored byte.
void AppendShown(Output& output, const TextMap& map, const char* bytes, std::size_t count) {
  char shown[256];
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (length > sizeof shown - 4) {
      Append(output, shown, length);
      length = 0;
    }
    if (bytes[i] == '\r' && i + 1 < count && bytes[i + 1] == '\n') {
      shown[length++] = '\r';
      shown[length++] = '\n';
      ++i;
      continue;
    }
    const Shown& each = map.byByte[static_cast<unsigned char>(bytes[i])];
    std::memcpy(shown + length, each.bytes, sizeof each.bytes);
    length += each.length;
  }
  Append(output, shown, length);
}

}  // namespace

Output::Output(std::unique_ptr<OutputTarget> to, bool eachLine)
    : target(std::move(to)),
      lineByLine(eachLine),
      buffer(std::make_unique_for_overwrite<char[]>(kOutputBlock)) {}

Output StandardOutput() {
  return Output(std::make_unique<StandardOutputTarget>(), StandardOutputIsTerminal());
}

Output MemoryOutput(std::string* into) {
  return Output(std::make_unique<MemoryTarget>(into));
}

void ShowAs(Output& output, TextForm form, CodePage page) {
  output.shown.reset();
  output.ownShown.reset();
  output.utf8Shown.reset();
  if (form == TextForm::kExact) return;
  output.shown = std::make_unique<TextMap>(MapOfForm(form, page));
  if (page != CodePage::k437) output.ownShown = std::make_unique<TextMap>(MapOfForm(form));
  output.utf8Shown = std::make_unique<TextMap>();
  for (int b = 0; b < 256; ++b) {
    Shown& shown = output.utf8Shown->byByte[b];
    if (IsControlByte(static_cast<unsigned char>(b))) {
      shown = output.shown->byByte[b];
    } else {
      shown.bytes[0] = static_cast<char>(b);
      shown.length = 1;
    }
  }
}

namespace {

HostError PutShown(Output& output, const TextMap* map, const char* bytes, std::size_t count) {
  if (map != nullptr) {
    AppendShown(output, *map, bytes, count);
  } else {
    Append(output, bytes, count);
  }
  if (output.lineByLine) WriteOut(output);
  return output.result;
}

// The line and its CR LF as one piece, so that a terminal gets both in one
// write; on the stack for the lines of a usage or a legend.
template <typename Put>
HostError WithLineEnd(std::string_view line, Put put) {
  char onStack[512];
  std::string onHeap;
  char* text = onStack;
  if (line.size() + 2 > sizeof onStack) {
    onHeap.resize(line.size() + 2);
    text = onHeap.data();
  }
  std::memcpy(text, line.data(), line.size());
  text[line.size()] = '\r';
  text[line.size() + 1] = '\n';
  return put(text, line.size() + 2);
}

}  // namespace

HostError OutputBytes(Output& output, const char* bytes, std::size_t count) {
  return PutShown(output, output.shown.get(), bytes, count);
}

HostError OutputLine(Output& output, std::string_view line) {
  return WithLineEnd(
      line, [&](const char* text, std::size_t count) { return OutputBytes(output, text, count); });
}

HostError OutputOwnLine(Output& output, std::string_view line) {
  const TextMap* map = output.ownShown ? output.ownShown.get() : output.shown.get();
  return WithLineEnd(line, [&](const char* text, std::size_t count) {
    return PutShown(output, map, text, count);
  });
}

char* OutputReserve(Output& output, std::size_t count) {
  if (kOutputBlock - output.length < count) WriteOut(output);
  return output.buffer.get() + output.length;
}

HostError OutputCommit(Output& output, std::size_t used) {
  // After a failure the buffer is still valid scratch space; commits are dropped.
  if (!output.result.ok()) return output.result;
  if (output.shown) {
    // The reserved bytes are taken out and put again as shown.
    std::string piece(output.buffer.get() + output.length, used);
    return OutputBytes(output, piece.data(), piece.size());
  }
  output.length += used;
  if (output.lineByLine) WriteOut(output);
  return output.result;
}

HostError OutputCommitUtf8(Output& output, std::size_t used) {
  if (!output.result.ok()) return output.result;
  if (!output.shown) return OutputCommit(output, used);
  std::string piece(output.buffer.get() + output.length, used);
  return PutShown(output, output.utf8Shown.get(), piece.data(), piece.size());
}

HostError OutputFlush(Output& output) {
  WriteOut(output);
  return output.result;
}
