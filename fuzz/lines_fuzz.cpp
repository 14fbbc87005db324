// Any 256 bytes through the three line writers: the fixed line is as long as
// the column rules make it, the delimited line, read back as RFC 4180, has 38
// fields whose texts are the stored texts, and the JSON line is one valid
// UTF-8 JSON object with the 38 column names as keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lister/delimitedline.h"
#include "lister/fixedline.h"
#include "lister/jsonline.h"
#include "tests/support/csv.h"
#include "tests/support/json.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::size_t DecimalLength(std::int32_t value) {
  return std::to_string(value).size();
}

// The width of a right-aligned number and its space, from the thresholds.
std::size_t Aligned(std::int32_t value, std::initializer_list<std::int32_t> thresholds) {
  std::size_t spaces = 0;
  for (std::int32_t t : thresholds) spaces += value < t ? 1 : 0;
  return spaces + DecimalLength(value) + 1;
}

std::size_t TwoDigits(std::uint8_t value) {
  return value < 100 ? 2 : 3;
}

std::size_t DateColumn(const UserRecord& r, DateField f) {
  RecordDate d = ReadDate(r, f);
  return TwoDigits(d.month) + TwoDigits(d.day) + 2 + 3;  // the year's last two digits
}

std::size_t Code(std::uint8_t value, std::size_t known) {
  return value < 3 ? known : 0;
}

// The fixed line's length as the column rules give it, field by field.
std::size_t FixedLength(const UserRecord& r) {
  using namespace user;
  std::size_t length = 26 + 26 + DateColumn(r, firston) + DateColumn(r, laston);
  RecordTime t = ReadTime(r, lasttime);
  length += TwoDigits(t.hour) + TwoDigits(t.minute) + 2;
  length += Aligned(ReadInt32(r, calls), {10000, 1000, 100, 10});
  length += 21 + 16 + 13 + 25 + 3 + DateColumn(r, lastmaildate) + 41;
  length += Code(ReadCode(r, netaddrtype), 2);
  length += (ReadCode(r, inproto) < 5 ? 6 : 0) + 1;
  length += 9 + Aligned(ReadByte(r, fproto), {100, 10});
  length += Code(ReadCode(r, logmail), 2) + Aligned(ReadByte(r, scrnsize), {100, 10});
  length += Code(ReadCode(r, help), 1) + Code(ReadCode(r, ansimode), 2) + 25;
  length +=
      Aligned(ReadInt16(r, msglevel), {100, 10}) + Aligned(ReadInt16(r, filelevel), {100, 10});
  length += Aligned(ReadByte(r, ratio), {100, 10});
  length += Aligned(ReadInt16(r, timelimit), {1000, 100, 10}) +
            Aligned(ReadInt16(r, sesslimit), {1000, 100, 10});
  length += DateColumn(r, expiredate) + Aligned(ReadInt16(r, timeleft), {1000, 100, 10});
  for (Int32Field f : {uploads, ulcount, downloads, dlcount})
    length += Aligned(ReadInt32(r, f), {10000, 1000, 100, 10});
  length += Code(ReadCode(r, listformat), 1) + Code(ReadCode(r, msgpause), 2);
  length += Aligned(ReadByte(r, msgfont), {100, 10}) + 9 + 2;
  return length;
}

std::string Text(const UserRecord& r, TextField f) {
  std::uint8_t length = r.bytes[f.offset] < f.max ? r.bytes[f.offset] : f.max;
  return std::string(reinterpret_cast<const char*>(r.bytes + f.offset + 1), length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  UserRecord record{};
  std::memcpy(record.bytes, data, size < sizeof record.bytes ? size : sizeof record.bytes);
  char separator = size > 256 && (data[256] & 1) ? '/' : '-';

  TextLine fixed;
  FormatFixedLine(record, separator, fixed);
  Check(fixed.length == FixedLength(record));
  Check(fixed.bytes[fixed.length - 2] == '\r' && fixed.bytes[fixed.length - 1] == '\n');

  TextLine delimited;
  FormatDelimitedLine(record, separator, delimited);
  Check(delimited.length < kLineCapacity);
  Check(delimited.bytes[delimited.length - 2] == '\r' &&
        delimited.bytes[delimited.length - 1] == '\n');
  auto fields = ParseCsvLine(std::string(delimited.bytes, delimited.length - 2));
  Check(fields.has_value() && fields->size() == 38);
  const std::pair<int, TextField> texts[] = {
      {0, user::name},    {1, user::alias},        {6, user::location},  {7, user::systype},
      {8, user::phoneno}, {13, user::netaddrdata}, {16, user::subboard}, {37, user::language},
  };
  for (const auto& [index, field] : texts) {
    Check((*fields)[static_cast<std::size_t>(index)].quoted);
    Check((*fields)[static_cast<std::size_t>(index)].text == Text(record, field));
  }
  Check((*fields)[5].text == std::to_string(ReadInt32(record, user::calls)));

  JsonLine json;
  FormatJsonLine(record, json);
  Check(json.length > 0 && json.length < kJsonLineCapacity && json.bytes[json.length - 1] == '\n');
  auto object = ParseJsonObject(std::string(json.bytes, json.length - 1));
  Check(object.has_value() && object->size() == 38);
  Check((*object)[0].first == "name" && (*object)[37].first == "language");
  Check((*fields)[33].text == std::to_string(ReadInt32(record, user::dlcount)));
  return 0;
}
