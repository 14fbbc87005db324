// Decoding of the user record's fields at their file offsets.
#include "userfile/userrecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "tests/support/oracle.h"

namespace {

UserRecord Blank() {
  return UserRecord{};
}

std::string AsString(TextView text) {
  return std::string(reinterpret_cast<const char*>(text.chars), text.length);
}

// Where a column's field starts, as the tests' own statement of the layout
// gives it (not the field table under test), so that a slip in the table shows.
int At(std::string_view column) {
  int offset = OracleOffset(column);
  if (offset < 0) ADD_FAILURE() << "no column " << column;
  return offset < 0 ? 0 : offset;
}

// Writes a little-endian number of the given bytes at a column's field.
void Put(UserRecord& record, int offset, std::int64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    record.bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(UserRecordDecode, TextFieldsTakeLengthThenCharacters) {
  struct Case {
    TextField field;
    const char* column;
  };
  const Case cases[] = {
      {user::name, "name"},         {user::alias, "alias"},
      {user::location, "location"}, {user::systype, "systype"},
      {user::phoneno, "phoneno"},   {user::netaddrdata, "netaddrdata"},
      {user::subboard, "subboard"}, {user::language, "language"},
  };
  for (const Case& c : cases) {
    const int offset = At(c.column);
    int max = 0;
    for (const OracleColumn& column : kOracleColumns) {
      if (std::string_view(column.name) == c.column) max = column.width;
    }
    UserRecord record = Blank();
    // Leftovers of a longer earlier value after the current text must not show.
    for (int i = 0; i < max; ++i) record.bytes[offset + 1 + i] = 'z';
    record.bytes[offset] = 3;
    record.bytes[offset + 1] = 'a';
    record.bytes[offset + 2] = 0xE9;
    record.bytes[offset + 3] = 'c';
    EXPECT_EQ(AsString(ReadText(record, c.field)), "a\xE9\x63") << c.column;
    record.bytes[offset] = 0;
    EXPECT_EQ(ReadText(record, c.field).length, 0) << c.column;
    // A length byte above the maximum reads the whole field and no further.
    record.bytes[offset] = 255;
    TextView text = ReadText(record, c.field);
    EXPECT_EQ(text.length, max) << c.column;
    EXPECT_EQ(text.chars, record.bytes + offset + 1) << c.column;
  }
}

TEST(UserRecordDecode, NumbersAreLittleEndianWithTheirSignedness) {
  UserRecord record = Blank();
  Put(record, At("calls"), -2, 4);
  Put(record, At("uploads"), 0x12345678, 4);
  Put(record, At("dlcount"), INT32_MIN, 4);
  Put(record, At("msglevel"), -1000, 2);
  Put(record, At("timeleft"), 32767, 2);
  Put(record, kOracleLeftOffset, 257, 4);
  Put(record, kOracleRightOffset, -1, 4);
  Put(record, At("scrnsize"), 255, 1);
  EXPECT_EQ(ReadInt32(record, user::calls), -2);
  EXPECT_EQ(ReadInt32(record, user::uploads), 0x12345678);
  EXPECT_EQ(ReadInt32(record, user::dlcount), INT32_MIN);
  EXPECT_EQ(ReadInt16(record, user::msglevel), -1000);
  EXPECT_EQ(ReadInt16(record, user::timeleft), 32767);
  EXPECT_EQ(ReadInt32(record, user::left), 257);
  EXPECT_EQ(ReadInt32(record, user::right), -1);
  EXPECT_EQ(ReadByte(record, user::scrnsize), 255);
}

TEST(UserRecordDecode, DatesTimesBooleansAndCodes) {
  UserRecord record = Blank();
  Put(record, At("firston"), 95 | 7 << 8 | 4 << 16, 3);
  Put(record, At("expiredate"), 200 | 13 << 8 | 40 << 16, 3);
  Put(record, At("lasttime"), 23 | 59 << 8, 2);
  Put(record, At("nosubprompt"), 255, 1);
  Put(record, At("nomsgprompt"), 0, 1);
  Put(record, At("netaddrtype"), 3, 1);
  RecordDate first = ReadDate(record, user::firston);
  EXPECT_EQ(first.year, 95);
  EXPECT_EQ(first.month, 7);
  EXPECT_EQ(first.day, 4);
  RecordDate expire = ReadDate(record, user::expiredate);
  EXPECT_EQ(expire.year, 200);
  EXPECT_EQ(expire.month, 13);
  EXPECT_EQ(expire.day, 40);
  RecordTime time = ReadTime(record, user::lasttime);
  EXPECT_EQ(time.hour, 23);
  EXPECT_EQ(time.minute, 59);
  EXPECT_TRUE(ReadBool(record, user::nosubprompt));
  EXPECT_FALSE(ReadBool(record, user::nomsgprompt));
  Put(record, At("nomsgprompt"), 1, 1);
  EXPECT_TRUE(ReadBool(record, user::nomsgprompt));
  EXPECT_EQ(ReadCode(record, user::netaddrtype), 3);
}

TEST(UserRecordDecode, FlagNIsBitNOfTheLittleEndianSet) {
  UserRecord record = Blank();
  Put(record, At("pref"), 0x01000006, 4);  // bits 1, 2 and 24
  EXPECT_EQ(ReadFlags(record, user::pref).bits, 0x01000006u);
  Put(record, At("attrib"), 0xFE000001, 4);  // bit 0 and bits 25 to 31
  EXPECT_EQ(ReadFlags(record, user::attrib).bits, 0xFE000001u);
}

}  // namespace
