// The test's own statement of the record layout and of both line formats:
// byte offsets, column rules and code letters written out once more, apart
// from the program's field descriptors and formatter.
#include "tests/support/oracle.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

// Turns the raw bytes of a user record into the expected text of a line, driven by one table of
// rules. Each rule gives a kind and a byte offset; FixedField and DelimitedField switch on the
// kind and share the helpers that decode the bytes, differing in padding and quoting. The line
// functions join the fields in table order, and the listings join the lines. The table of columns
// runs parallel to the table of rules, so an index found in one is used in the other.
enum class Kind {
  kText,
  kDate,
  kTime,
  kLong5,  // signed 32-bit, right-aligned in 5
  kInt4,   // signed 16-bit, in 4
  kInt3,   // signed 16-bit, in 3
  kByte3,  // unsigned 8-bit, in 3
  kFlags,
  kSubPrompt,
  kMsgPrompt,
  kCode,
  kProtocol,
};

// One field's decoding and layout. The members with defaults matter only to some kinds: max to
// texts, the last three to codes.
struct Rule {
  Kind kind;
  int offset;
  int max = 0;                  // characters of a text
  const char* letters = "";     // of a code, for values 0, 1, 2
  bool fixedSpace = false;      // a code's letter is followed by a space in the fixed line
  bool delimitedSpace = false;  // ... and inside its quotes in the delimited line
};

// The 38 shown fields of the record, in line order.
const Rule kRules[] = {
    {Kind::kText, 17, 25},
    {Kind::kText, 43, 25},
    {Kind::kDate, 74},
    {Kind::kDate, 77},
    {Kind::kTime, 80},
    {Kind::kLong5, 82},
    {Kind::kText, 86, 20},
    {Kind::kText, 107, 15},
    {Kind::kText, 123, 12},
    {Kind::kFlags, 136},
    {Kind::kSubPrompt, 140},
    {Kind::kMsgPrompt, 141},
    {Kind::kDate, 142},
    {Kind::kText, 145, 40},
    {Kind::kCode, 186, 0, "FIO", true, true},
    {Kind::kProtocol, 187},
    {Kind::kText, 188, 8},
    {Kind::kByte3, 197},
    {Kind::kCode, 198, 0, "NYT", true},
    {Kind::kByte3, 199},
    {Kind::kCode, 200, 0, "EIN", false},
    {Kind::kCode, 201, 0, "GPF", true},
    {Kind::kFlags, 202},
    {Kind::kInt3, 206},
    {Kind::kInt3, 208},
    {Kind::kByte3, 210},
    {Kind::kInt4, 211},
    {Kind::kInt4, 213},
    {Kind::kDate, 215},
    {Kind::kInt4, 218},
    {Kind::kLong5, 220},
    {Kind::kLong5, 224},
    {Kind::kLong5, 228},
    {Kind::kLong5, 232},
    {Kind::kCode, 236, 0, "PSL", false},
    {Kind::kCode, 237, 0, "PYN", true},
    {Kind::kByte3, 246},
    {Kind::kText, 247, 8},
};

// Padded to six characters so that each entry fills its column; the padding also stays inside the
// quotes of the delimited line.
const char* const kProtocols[] = {"Extern", "XSUM  ", "XCRC  ", "X1K   ", "ZModem"};

// Builds the number from its highest byte down, as the record stores the lowest first. The cast to
// the field's width restores the sign: the two bytes FE FF give FFFE, which is -2.
long Signed(const UserRecord& r, int offset, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | r.bytes[offset + i];
  if (bytes == 2) return static_cast<std::int16_t>(value);
  return static_cast<std::int32_t>(value);
}

// The byte at offset is the length and the characters follow it. A length above max is cut to max,
// so a length byte of 30 in a field of 25 yields 25 characters.
std::string Text(const UserRecord& r, int offset, int max) {
  int length = r.bytes[offset] < max ? r.bytes[offset] : max;
  return std::string(reinterpret_cast<const char*>(r.bytes + offset + 1),
                     static_cast<std::size_t>(length));
}

std::string Decimal(long value) {
  return std::to_string(value);
}

// Pads only below 10: 7 gives 07, while 100 keeps its three digits.
std::string TwoDigits(int value) {
  std::string digits = Decimal(value);
  if (value < 10) digits.insert(digits.begin(), '0');
  return digits;
}

// The year is stored first but shown last. Bytes 95, 7, 4 give 07-04-95. A year byte of 100 shows
// as 00 in the fixed line, which keeps the width at 8, and as 100 in the delimited one.
std::string Date(const UserRecord& r, int offset, char separator, bool fixed) {
  int year = r.bytes[offset];
  if (fixed) year %= 100;
  return TwoDigits(r.bytes[offset + 1]) + separator + TwoDigits(r.bytes[offset + 2]) + separator +
         TwoDigits(year);
}

std::string Time(const UserRecord& r, int offset) {
  return TwoDigits(r.bytes[offset]) + ":" + TwoDigits(r.bytes[offset + 1]);
}

// Bit n shows as the n-th letter, A for bit 1 to X for bit 24, and a clear bit as a space, so the
// result is always 24 long. Bit 0 and bits 25 to 31 are not shown. A value of 6 gives A, B and 22
// spaces.
std::string Flags(const UserRecord& r, int offset) {
  std::uint32_t bits = static_cast<std::uint32_t>(Signed(r, offset, 4));
  std::string shown;
  for (int n = 1; n <= 24; ++n) shown += (bits >> n) & 1 ? static_cast<char>(64 + n) : ' ';
  return shown;
}

// Adds one space for each threshold the value is below. With 10000, 1000, 100 and 10, the value 42
// gets three spaces and fills five characters before the closing space. A value of 123456 gets
// none and makes the line one character longer.
std::string Aligned(long value, std::initializer_list<long> thresholds) {
  std::string spaces;
  for (long threshold : thresholds)
    if (value < threshold) spaces += ' ';
  return spaces + Decimal(value) + " ";
}

// A value of 3 or more has no letter and gives an empty text, not a space.
std::string Letter(const Rule& rule, const UserRecord& r) {
  int value = r.bytes[rule.offset];
  return value < 3 ? std::string(1, rule.letters[value]) : "";
}

std::string Protocol(const UserRecord& r, int offset) {
  int value = r.bytes[offset];
  return value < 5 ? kProtocols[value] : "";
}

std::string FixedField(const Rule& rule, const UserRecord& r, char separator) {
  switch (rule.kind) {
    case Kind::kText: {
      std::string text = Text(r, rule.offset, rule.max);
      // Text never returns more than max characters, so the count is at least 1 and a space always
      // closes the field.
      return text + std::string(static_cast<std::size_t>(rule.max) + 1 - text.size(), ' ');
    }
    case Kind::kDate:
      return Date(r, rule.offset, separator, true) + " ";
    case Kind::kTime:
      return Time(r, rule.offset) + " ";
    case Kind::kLong5:
      return Aligned(Signed(r, rule.offset, 4), {10000, 1000, 100, 10});
    case Kind::kInt4:
      return Aligned(Signed(r, rule.offset, 2), {1000, 100, 10});
    case Kind::kInt3:
      return Aligned(Signed(r, rule.offset, 2), {100, 10});
    case Kind::kByte3:
      return Aligned(r.bytes[rule.offset], {100, 10});
    case Kind::kFlags:
      return Flags(r, rule.offset) + " ";
    case Kind::kSubPrompt:
      return r.bytes[rule.offset] ? "S" : " ";
    case Kind::kMsgPrompt:
      return std::string(r.bytes[rule.offset] ? "M" : " ") + " ";
    case Kind::kCode: {
      std::string letter = Letter(rule, r);
      // Without a letter the following space is dropped too, so the rest of the fixed line moves
      // left.
      return letter.empty() || !rule.fixedSpace ? letter : letter + " ";
    }
    case Kind::kProtocol:
      // A value of 5 or more leaves only this space, which moves the later fields six places left.
      return Protocol(r, rule.offset) + " ";
  }
  return "";
}

// A quote inside the text is doubled, so a lone quote character comes out as four in a row.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string DelimitedField(const Rule& rule, const UserRecord& r, char separator) {
  switch (rule.kind) {
    case Kind::kText:
      return Quoted(Text(r, rule.offset, rule.max));
    case Kind::kDate:
      return Quoted(Date(r, rule.offset, separator, false));
    case Kind::kTime:
      return Quoted(Time(r, rule.offset));
    case Kind::kLong5:
      return Decimal(Signed(r, rule.offset, 4));
    case Kind::kInt4:
    case Kind::kInt3:
      return Decimal(Signed(r, rule.offset, 2));
    case Kind::kByte3:
      return Decimal(r.bytes[rule.offset]);
    case Kind::kFlags:
      return Quoted(Flags(r, rule.offset));
    case Kind::kSubPrompt:
      return Quoted(r.bytes[rule.offset] ? "S" : " ");
    case Kind::kMsgPrompt:
      return Quoted(r.bytes[rule.offset] ? "M" : " ");
    case Kind::kCode: {
      std::string letter = Letter(rule, r);
      return Quoted(letter.empty() || !rule.delimitedSpace ? letter : letter + " ");
    }
    case Kind::kProtocol:
      return Quoted(Protocol(r, rule.offset));
  }
  return "";
}

}  // namespace

// Each start is the previous start plus the field's full length: name takes 25 characters and a
// space, so alias starts at 27. The entries must keep the order of kRules.
const OracleColumn kOracleColumns[38] = {
    {"name", 1, 25},          {"alias", 27, 25},        {"firston", 53, 8},
    {"laston", 62, 8},        {"lasttime", 71, 5},      {"calls", 77, 5},
    {"location", 83, 20},     {"systype", 104, 15},     {"phoneno", 120, 12},
    {"pref", 133, 24},        {"nosubprompt", 158, 1},  {"nomsgprompt", 159, 1},
    {"lastmaildate", 161, 8}, {"netaddrdata", 170, 40}, {"netaddrtype", 211, 1},
    {"inproto", 213, 6},      {"subboard", 220, 8},     {"fproto", 229, 3},
    {"logmail", 233, 1},      {"scrnsize", 235, 3},     {"help", 239, 1},
    {"ansimode", 240, 1},     {"attrib", 242, 24},      {"msglevel", 267, 3},
    {"filelevel", 271, 3},    {"ratio", 275, 3},        {"timelimit", 279, 4},
    {"sesslimit", 284, 4},    {"expiredate", 289, 8},   {"timeleft", 298, 4},
    {"uploads", 303, 5},      {"ulcount", 309, 5},      {"downloads", 315, 5},
    {"dlcount", 321, 5},      {"listformat", 327, 1},   {"msgpause", 328, 1},
    {"msgfont", 330, 3},      {"language", 334, 8},
};

int OracleColumnIndex(std::string_view column) {
  for (std::size_t i = 0; i < std::size(kOracleColumns); ++i) {
    if (column == kOracleColumns[i].name) return static_cast<int>(i);
  }
  return -1;
}

int OracleOffset(std::string_view column) {
  int index = OracleColumnIndex(column);
  return index < 0 ? -1 : kRules[index].offset;
}

std::string OracleColumnText(const UserRecord& record, const OracleColumn& column, char separator) {
  // The index comes from the address, so column must be an element of kOracleColumns itself; a
  // copy would give a meaningless index.
  std::size_t index = static_cast<std::size_t>(&column - kOracleColumns);
  std::string field = FixedField(kRules[index], record, separator);
  // Drops the closing space, or fills up a field that came out short, such as a code without a
  // letter.
  field.resize(static_cast<std::size_t>(column.width), ' ');
  return field;
}

std::string OracleFixedLine(const UserRecord& record, char separator) {
  std::string line;
  for (const Rule& rule : kRules) line += FixedField(rule, record, separator);
  return line + "\r\n";
}

std::string OracleDelimitedLine(const UserRecord& record, char separator) {
  std::string line;
  for (const Rule& rule : kRules) {
    // Every field gives at least a digit or two quotes, so the line is empty only before the first
    // one.
    if (!line.empty()) line += ',';
    line += DelimitedField(rule, record, separator);
  }
  return line + "\r\n";
}

std::string FixedListing(const std::vector<UserRecord>& records, char separator) {
  std::string text;
  for (const UserRecord& record : records) text += OracleFixedLine(record, separator);
  return text;
}

std::string DelimitedListing(const std::vector<UserRecord>& records, char separator) {
  std::string text;
  for (const UserRecord& record : records) text += OracleDelimitedLine(record, separator);
  return text;
}
