// The template format: its reading, and its lines.
#include "render/template.h"

#include "host/system.h"
#include "options/nearest.h"
#include "render/pieces.h"
#include "text/letters.h"
#include "text/unicode.h"
#include "userfile/schema.h"

namespace {

// A column's value as JSON Lines give it, UTF-8; null as nothing.
void AddValue(std::string& line, const UserRecord& record, const Column& c, CodePage page) {
  // Scratch for dates, times and flag letters. Flags need the most: up to 24 letters, with the
  // same 8 bytes of slack that Typed's Flags gives this writer.
  char piece[32];
  switch (c.kind) {
    case ColumnKind::kText: {
      TextView text = ColumnText(record, c);
      AddUtf8GlyphsOfDosText(
          line, std::string_view(reinterpret_cast<const char*>(text.chars), text.length), page);
      return;
    }
    case ColumnKind::kDate: {
      RecordDate date = ColumnDate(record, c);
      // Bytes that name no day append nothing: the value stays empty, and a field with a width
      // comes out as blanks.
      if (IsCalendarDate(date)) line.append(piece, PutIsoDate(piece, date));
      return;
    }
    case ColumnKind::kTime: {
      RecordTime time = ColumnTime(record, c);
      if (IsClockTime(time)) line.append(piece, PutTime(piece, time));
      return;
    }
    case ColumnKind::kNumber:
      line += std::to_string(ColumnNumber(record, c));
      return;
    case ColumnKind::kFlags:
      line.append(piece, PutFlagLetters(piece, ColumnFlags(record, c)));
      return;
    case ColumnKind::kSwitch:
      line += ColumnSwitch(record, c) ? "true" : "false";
      return;
    case ColumnKind::kLetter: {
      char letter = CodeLetter(c, ColumnCode(record, c));
      if (letter != '\0') line += letter;
      return;
    }
    case ColumnKind::kName:
      line += TrimmedName(CodeName(c, ColumnCode(record, c)));
      return;
  }
}

// The characters of UTF-8 text (its bytes but continuation bytes).
std::size_t Characters(std::string_view text) {
  std::size_t count = 0;
  // A continuation byte has the form 10xxxxxx, so of the two bytes C3 A9 (é) only C3 counts.
  for (char b : text) count += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
  return count;
}

// The first `count` characters of UTF-8 text.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size(); ++at) {
    // The count moves only at a byte that starts a character, and the loop stops where the first
    // unwanted one starts, so no character is split. "aéb" with a count of 2 stops at byte 3 and
    // gives "aé"; a shorter text comes back whole.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return text.substr(0, at);
}

struct TemplateSink : RecordSink {
  const std::vector<TemplatePart>& parts;
  Output& output;
  CodePage page;
  std::uint64_t written = 0;
  // Both strings are members so that their storage is reused from record to record.
  std::string line;
  std::string value;

  TemplateSink(const std::vector<TemplatePart>& p, Output& out, CodePage cp)
      : parts(p), output(out), page(cp) {}

  HostError Put(std::int32_t, const UserRecord& record) override {
    ++written;
    line.clear();
    for (const TemplatePart& part : parts) {
      line += part.literal;
      // This must come before column is used as an index: -2 marks a part that is literal text
      // alone.
      if (part.column == -2) continue;
      value.clear();
      if (part.column == -1) {
        value = std::to_string(written);
      } else {
        AddValue(value, record, kColumns[part.column], page);
      }
      if (part.width == 0) {
        line += value;
        continue;
      }
      // A text is cut to its width; a number, a date or a time is its figures
      // whole, for a cut one would be another value.
      const bool cut = part.column >= 0 && kColumns[part.column].kind == ColumnKind::kText;
      std::string_view kept = cut ? FirstCharacters(value, part.width) : std::string_view(value);
      const std::size_t shown = Characters(kept);
      // An uncut value can be wider than its field, and the unsigned subtraction would then wrap.
      // 12345 gets no padding in width 3 and two spaces in width 7.
      const std::size_t pad = shown < part.width ? part.width - shown : 0;
      if (part.right) line.append(pad, ' ');
      line += kept;
      if (!part.right) line.append(pad, ' ');
    }
    line += kHostLineEnd;
    // Literals and uncut values give a line no fixed limit, so it goes out in pieces of at most
    // kOutputBlock bytes. When a commit fails, the line's earlier pieces have already been
    // committed.
    for (std::size_t at = 0; at < line.size(); at += kOutputBlock) {
      const std::size_t piece = std::min(kOutputBlock, line.size() - at);
      char* room = OutputReserve(output, piece);
      std::memcpy(room, line.data() + at, piece);
      if (HostError committed = OutputCommitUtf8(output, piece); !committed.ok()) return committed;
    }
    return HostError{};
  }
};

}  // namespace

// Literal text gathers in part until a field completes it. "{name:10} {calls:>5}!" gives three
// parts: name in 10, a space with calls right-aligned in 5, and "!" with no field. After a fault,
// parts still holds the fields read before it.
std::optional<TemplateFault> ReadTemplate(std::string_view text, std::vector<TemplatePart>* parts) {
  parts->clear();
  TemplatePart part;
  // The default of -1 would print the user's number after text that no field follows.
  part.column = -2;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '}') {
      if (at + 1 < text.size() && text[at + 1] == '}') {
        part.literal += '}';
        at += 2;
        continue;
      }
      return TemplateFault{at, "a } that closes no field: write }} for a brace"};
    }
    if (c != '{') {
      part.literal += c;
      ++at;
      continue;
    }
    // Doubled braces are taken first, from the left: "{{{name}}}" reads as a brace, the field
    // name, and a brace.
    if (at + 1 < text.size() && text[at + 1] == '{') {
      part.literal += '{';
      at += 2;
      continue;
    }
    const std::size_t open = at;
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) {
      return TemplateFault{open, "this { opens a field that no } closes: write {{ for a brace"};
    }
    std::string_view field = text.substr(open + 1, close - open - 1);
    // Without a colon, find gives npos and name is the whole field; the size comparison below
    // relies on this to tell "{name}" from "{name:}", which is a fault.
    std::string_view name = field.substr(0, field.find(':'));
    TemplatePart done = part;
    if (name == "#") {
      done.column = -1;
    } else {
      const std::string lowered = LowerLetters(name);
      const int found = FindColumn(lowered);
      if (found < 0) {
        std::vector<std::string> nearest = NearestNames(lowered, ColumnNameList());
        std::string why = name.empty() ? std::string("a field names no column")
                                       : "no column is named " + std::string(name);
        if (!nearest.empty()) why += "; the nearest is " + OneOf(nearest);
        return TemplateFault{open + 1, why};
      }
      done.column = static_cast<std::int16_t>(found);
    }
    if (name.size() < field.size()) {
      std::string_view width = field.substr(name.size() + 1);
      // Skips the brace, the name and the colon: in "{name:>0}" this is byte 6, the > itself.
      const std::size_t widthAt = open + 2 + name.size();
      if (!width.empty() && width[0] == '>') {
        done.right = true;
        width.remove_prefix(1);
      }
      unsigned value = 0;
      // At most three digits keep the width within 999. The loop may compute a meaningless value
      // from other characters, but digits is then false and the value is not used.
      bool digits = !width.empty() && width.size() <= 3;
      for (char d : width) {
        digits = digits && d >= '0' && d <= '9';
        value = value * 10 + static_cast<unsigned>(d - '0');
      }
      if (!digits || value == 0) {
        return TemplateFault{widthAt, "expected a width of 1 to 999 characters, or > and one"};
      }
      done.width = static_cast<std::uint16_t>(value);
    }
    parts->push_back(done);
    part = TemplatePart{};
    part.column = -2;
    at = close + 1;
  }
  // An empty template still gets one part, so each record gives an empty line.
  if (!part.literal.empty() || parts->empty()) parts->push_back(part);
  return std::nullopt;
}

// The sink keeps references to parts and output, so both must outlive it.
std::unique_ptr<RecordSink> MakeTemplateSink(const std::vector<TemplatePart>& parts, Output& output,
                                             CodePage page) {
  return std::make_unique<TemplateSink>(parts, output, page);
}
