// Decoding of the user record's fields at their file offsets.
#include "userfile/userrecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

UserRecord Blank() {
  return UserRecord{};
}

std::string AsString(TextView text) {
  return std::string(reinterpret_cast<const char*>(text.chars), text.length);
}

// Offsets and widths are written out here as the file layout gives them, not
// taken from the field table, so that a slip in the table shows.
TEST(UserRecordDecode, TextFieldsTakeLengthThenCharacters) {
  struct Case {
    TextField field;
    int offset;
    int max;
  };
  const Case cases[] = {
      {user::name, 17, 25},     {user::alias, 43, 25},    {user::location, 86, 20},
      {user::systype, 107, 15}, {user::phoneno, 123, 12}, {user::netaddrdata, 145, 40},
      {user::subboard, 188, 8}, {user::language, 247, 8},
  };
  for (const Case& c : cases) {
    UserRecord record = Blank();
    // Leftovers of a longer earlier value after the current text must not show.
    for (int i = 0; i < c.max; ++i) record.bytes[c.offset + 1 + i] = 'z';
    record.bytes[c.offset] = 3;
    record.bytes[c.offset + 1] = 'a';
    record.bytes[c.offset + 2] = 0xE9;
    record.bytes[c.offset + 3] = 'c';
    EXPECT_EQ(AsString(ReadText(record, c.field)), "a\xE9\x63") << "offset " << c.offset;
    record.bytes[c.offset] = 0;
    EXPECT_EQ(ReadText(record, c.field).length, 0) << "offset " << c.offset;
    // A length byte above the maximum reads the whole field and no further.
    record.bytes[c.offset] = 255;
    TextView text = ReadText(record, c.field);
    EXPECT_EQ(text.length, c.max) << "offset " << c.offset;
    EXPECT_EQ(text.chars, record.bytes + c.offset + 1);
  }
}

TEST(UserRecordDecode, NumbersAreLittleEndianWithTheirSignedness) {
  UserRecord record = Blank();
  const std::uint8_t minusTwo[] = {0xFE, 0xFF, 0xFF, 0xFF};
  std::memcpy(record.bytes + 82, minusTwo, 4);         // calls
  record.bytes[220] = 0x78, record.bytes[221] = 0x56;  // uploads 0x12345678
  record.bytes[222] = 0x34, record.bytes[223] = 0x12;
  record.bytes[232] = 0x00, record.bytes[235] = 0x80;  // dlcount INT32_MIN
  record.bytes[206] = 0x18, record.bytes[207] = 0xFC;  // msglevel -1000
  record.bytes[218] = 0xFF, record.bytes[219] = 0x7F;  // timeleft 32767
  record.bytes[1] = 0x01, record.bytes[2] = 0x01;      // left 257
  record.bytes[5] = 0xFF, record.bytes[6] = 0xFF;      // right -1
  record.bytes[7] = 0xFF, record.bytes[8] = 0xFF;
  record.bytes[199] = 0xFF;  // scrnsize 255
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
  record.bytes[74] = 95, record.bytes[75] = 7, record.bytes[76] = 4;        // firston
  record.bytes[215] = 200, record.bytes[216] = 13, record.bytes[217] = 40;  // expiredate
  record.bytes[80] = 23, record.bytes[81] = 59;                             // lasttime
  record.bytes[140] = 255;                                                  // nosubprompt
  record.bytes[141] = 0;                                                    // nomsgprompt
  record.bytes[186] = 3;                                                    // netaddrtype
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
  record.bytes[141] = 1;
  EXPECT_TRUE(ReadBool(record, user::nomsgprompt));
  EXPECT_EQ(ReadCode(record, user::netaddrtype), 3);
}

TEST(UserRecordDecode, FlagNIsBitNOfTheLittleEndianSet) {
  UserRecord record = Blank();
  record.bytes[136] = 0x06;  // pref: bits 1 and 2
  record.bytes[139] = 0x01;  // bit 24
  EXPECT_EQ(ReadFlags(record, user::pref).bits, 0x01000006u);
  record.bytes[202] = 0x01;  // attrib: bit 0
  record.bytes[205] = 0xFE;  // bits 25 to 31
  EXPECT_EQ(ReadFlags(record, user::attrib).bits, 0xFE000001u);
}

}  // namespace
