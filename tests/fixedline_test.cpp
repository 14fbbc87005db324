// The fixed-column report line, byte for byte: each kind of field, whole
// lines, and the shift that out-of-range values cause.
#include "render/fixedline.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "fixture/bbsfiles.h"
#include "recfile/fields.h"

namespace {

// A line of spaces with each piece at its 1-based position, then CR LF.
std::string Positioned(std::initializer_list<std::pair<int, std::string>> pieces) {
  // A line whose values all fit has 342 columns. Whatever a test doesn't name stays a space and is
  // still compared, so blank columns are checked too.
  std::string line(342, ' ');
  // As many characters are taken out as put in, so the line stays at 342 as long as a piece ends
  // within it. Where two pieces overlap, the later one overwrites the earlier.
  for (const auto& [start, text] : pieces)
    line.replace(static_cast<std::size_t>(start - 1), text.size(), text);
  return line + "\r\n";
}

// Copies exactly length bytes, so the result includes the CR LF and doesn't depend on a
// terminating zero.
std::string FixedLine(const UserRecord& record, char separator = '-') {
  TextLine line;
  FormatFixedLine(record, separator, line);
  return std::string(line.bytes, line.length);
}

// Zero isn't blank everywhere: numbers show 0, dates 00-00-00, and a code its name for 0, such as
// Extern. Texts and flags leave only spaces.
TEST(FixedLine, AllZeroRecord) {
  UserRecord zero{};
  // A number is given by the column of its digit, not the start of its field: calls begins at 77
  // and pads a 0 with four spaces, so the digit stands at 81. Pairs such as EG are two one-letter
  // codes side by side, help at 239 and ansimode at 240.
  std::string expected = Positioned({
      {53, "00-00-00"}, {62, "00-00-00"}, {71, "00:00"}, {81, "0"},  {161, "00-00-00"}, {211, "F"},
      {213, "Extern"},  {231, "0"},       {233, "N"},    {237, "0"}, {239, "EG"},       {269, "0"},
      {273, "0"},       {277, "0"},       {282, "0"},    {287, "0"}, {289, "00-00-00"}, {301, "0"},
      {307, "0"},       {313, "0"},       {319, "0"},    {325, "0"}, {327, "PP"},       {332, "0"},
  });
  EXPECT_EQ(FixedLine(zero), expected);
  EXPECT_EQ(FixedLine(zero).size(), 344u);
}

// The later tests start from this record. Its values fit their columns, so its line is the
// 344-byte baseline from which shifts are measured. A change here also changes what other tables
// expect, such as the 7 of fproto, GENERAL and the screen size 24.
UserRecord InRangeUser() {
  UserRecord record = RecordOf(UserRow{"JOHN Q SYSOP",
                                       "The Wizard",
                                       {89, 11, 3},
                                       {95, 7, 4},
                                       {23, 5},
                                       4711,
                                       "Portland, OR",
                                       "IBM PC/AT",
                                       "503-555-0187",
                                       "ACX",
                                       1,
                                       1,
                                       {95, 6, 30},
                                       "1:105/42",
                                       2,
                                       4,
                                       "GENERAL",
                                       7,
                                       2,
                                       24,
                                       1,
                                       2,
                                       "BDF",
                                       255,
                                       10,
                                       3,
                                       120,
                                       9999,
                                       {99, 12, 31},
                                       45,
                                       99999,
                                       12,
                                       5000,
                                       1,
                                       2,
                                       1,
                                       0,
                                       "ENGLISH"});
  SetBool(record, user::nomsgprompt, 255);  // any byte but 0 is on
  return record;
}

TEST(FixedLine, InRangeValuesStandAtTheirColumns) {
  // A flag of pref stands at 132 plus its number, so A, C and X are at 133, 135 and 156, with
  // blanks for those that are off. attrib starts at 242, and the blank there is flag A, which is
  // off.
  std::string expected = Positioned({
      {1, "JOHN Q SYSOP"},
      {27, "The Wizard"},
      {53, "11-03-89"},
      {62, "07-04-95"},
      {71, "23:05"},
      {78, "4711"},
      {83, "Portland, OR"},
      {104, "IBM PC/AT"},
      {120, "503-555-0187"},
      {133, "A C                    X"},
      {158, "SM"},
      {161, "06-30-95"},
      {170, "1:105/42"},
      {211, "O"},
      {213, "ZModem"},
      {220, "GENERAL"},
      {231, "7"},
      {233, "T"},
      {236, "24"},
      {239, "IF"},
      {242, " B D F"},
      {267, "255"},
      {272, "10"},
      {277, "3"},
      {280, "120"},
      {284, "9999"},
      {289, "12-31-99"},
      {300, "45"},
      {303, "99999"},
      {312, "12"},
      {316, "5000"},
      {325, "1"},
      {327, "LY"},
      {332, "0"},
      {334, "ENGLISH"},
  });
  EXPECT_EQ(FixedLine(InRangeUser()), expected);
}

// Each kind of field as the line shows it: a number right-aligned in its
// column with one space for each threshold it is below, then a space; two
// digits or more; flags 1 to 24 as letters; texts padded to their field.
TEST(FixedLine, EachKindOfFieldAtItsColumn) {
  struct Case {
    const char* what;
    std::function<void(UserRecord&)> change;
    int start;
    const char* written;
  };
  // The sign doesn't count in the padding: -32768 is below 10, 100 and 1000, so timelimit gets
  // three spaces and then all six characters. Flag bit n is the nth letter, so 0x01000006 has bits
  // 1, 2 and 24 set and gives A, B and X. An empty subboard leaves eight blanks and its space,
  // then come fproto's two padding spaces, hence eleven spaces before the 7.
  const Case cases[] = {
      {"calls 0", [](UserRecord& r) { SetInt32(r, user::calls, 0); }, 77, "    0 "},
      {"calls 9999", [](UserRecord& r) { SetInt32(r, user::calls, 9999); }, 77, " 9999 "},
      {"calls 10000", [](UserRecord& r) { SetInt32(r, user::calls, 10000); }, 77, "10000 "},
      {"timelimit 0", [](UserRecord& r) { SetInt16(r, user::timelimit, 0); }, 279, "   0 "},
      {"timelimit max", [](UserRecord& r) { SetInt16(r, user::timelimit, 32767); }, 279, "32767 "},
      {"timelimit min", [](UserRecord& r) { SetInt16(r, user::timelimit, -32768); }, 279,
       "   -32768 "},
      {"msglevel 99", [](UserRecord& r) { SetInt16(r, user::msglevel, 99); }, 267, " 99 "},
      {"msglevel -1", [](UserRecord& r) { SetInt16(r, user::msglevel, -1); }, 267, "  -1 "},
      {"fproto 9", [](UserRecord& r) { SetByte(r, user::fproto, 9); }, 229, "  9 "},
      {"fproto 10", [](UserRecord& r) { SetByte(r, user::fproto, 10); }, 229, " 10 "},
      {"fproto 255", [](UserRecord& r) { SetByte(r, user::fproto, 255); }, 229, "255 "},
      {"hour 0", [](UserRecord& r) { SetTime(r, user::lasttime, 0, 9); }, 71, "00:09 "},
      {"hour 10", [](UserRecord& r) { SetTime(r, user::lasttime, 10, 59); }, 71, "10:59 "},
      {"minute 100", [](UserRecord& r) { SetTime(r, user::lasttime, 1, 100); }, 71, "01:100 "},
      {"flags 1, 2, 24", [](UserRecord& r) { SetFlagBits(r, user::pref, 0x01000006u); }, 133,
       "AB                     X "},
      {"flag bits 0 and 25-31 mean nothing",
       [](UserRecord& r) { SetFlagBits(r, user::pref, 0xFE000001u); }, 133,
       "                         "},
      {"every flag", [](UserRecord& r) { SetFlagBits(r, user::attrib, 0x01FFFFFEu); }, 242,
       "ABCDEFGHIJKLMNOPQRSTUVWX "},
      {"empty text", [](UserRecord& r) { SetText(r, user::subboard, ""); }, 220, "           7"},
      {"short text", [](UserRecord& r) { SetText(r, user::subboard, "abc"); }, 220, "abc      "},
  };
  for (const Case& c : cases) {
    UserRecord record = InRangeUser();
    c.change(record);
    std::string line = FixedLine(record);
    // Just the piece itself is compared, because some of these values, such as timelimit -32768 or
    // minute 100, are too wide and move what follows.
    EXPECT_EQ(line.substr(static_cast<std::size_t>(c.start - 1), std::string(c.written).size()),
              c.written)
        << c.what;
  }
}

// The name fills columns 1 to 25, and the space in column 26 still parts it from the alias, whose
// first letter T is at 27.
TEST(FixedLine, NameOfTwentyFiveCharactersKeepsAliasAtItsColumn) {
  UserRecord record = InRangeUser();
  SetText(record, user::name, "ABCDEFGHIJKLMNOPQRSTUVWXY");
  std::string line = FixedLine(record);
  EXPECT_EQ(line.substr(0, 27), "ABCDEFGHIJKLMNOPQRSTUVWXY T");
  EXPECT_EQ(line.size(), 344u);
}

TEST(FixedLine, LengthByteAboveTheMaximumShowsTheWholeFieldOnly) {
  UserRecord record = InRangeUser();
  SetText(record, user::subboard, "ABCDEFGH");
  // This has to come after SetText, which stores the text with its own length. Taking 200 at its
  // word would run on into the fields behind subboard; the line must stop at the eight characters
  // the field holds.
  record.bytes[user::subboard.offset] = 200;
  std::string line = FixedLine(record);
  EXPECT_EQ(line.substr(219, 10), "ABCDEFGH  ");  // then fproto's right-aligned 7
  EXPECT_EQ(line.size(), 344u);
}

// Out-of-range values are written whole; everything after them moves.
TEST(FixedLine, OutOfRangeValuesShiftTheRestOfTheLine) {
  struct Case {
    const char* what;
    std::function<void(UserRecord&)> change;
    int start;            // where the changed column starts
    const char* written;  // what stands there now
    int shift;            // how far the rest of the line moves
  };
  // A shift is the width written less the width in range. For calls, -5 gets four spaces and two
  // characters, six instead of five, so 1; INT32_MIN gets four and eleven, fifteen instead of
  // five, so 10. A code out of range writes no text: inproto 5 loses the six letters of ZModem but
  // keeps its space, logmail 3 loses its letter and its space, and help 3 loses just its letter,
  // as no space parts it from ansimode.
  const Case cases[] = {
      {"calls six digits", [](UserRecord& r) { SetInt32(r, user::calls, 123456); }, 77, "123456 ",
       1},
      {"calls min", [](UserRecord& r) { SetInt32(r, user::calls, INT32_MIN); }, 77,
       "    -2147483648 ", 10},
      {"calls negative", [](UserRecord& r) { SetInt32(r, user::calls, -5); }, 77, "    -5 ", 1},
      {"msglevel 1000", [](UserRecord& r) { SetInt16(r, user::msglevel, 1000); }, 267, "1000 ", 1},
      {"timelimit -1", [](UserRecord& r) { SetInt16(r, user::timelimit, -1); }, 279, "   -1 ", 1},
      {"dlcount min", [](UserRecord& r) { SetInt32(r, user::dlcount, INT32_MIN); }, 321,
       "    -2147483648 ", 10},
      {"month 100", [](UserRecord& r) { SetDate(r, user::firston, 90, 100, 2); }, 53, "100-02-90 ",
       1},
      {"hour 255", [](UserRecord& r) { SetTime(r, user::lasttime, 255, 7); }, 71, "255:07 ", 1},
      {"netaddrtype 3", [](UserRecord& r) { SetCode(r, user::netaddrtype, 3); }, 211, "ZModem ",
       -2},
      {"inproto 5", [](UserRecord& r) { SetCode(r, user::inproto, 5); }, 213, " GENERAL", -6},
      {"logmail 3", [](UserRecord& r) { SetCode(r, user::logmail, 3); }, 233, " 24 ", -2},
      {"help 3", [](UserRecord& r) { SetCode(r, user::help, 3); }, 239, "F ", -1},
      {"ansimode 255", [](UserRecord& r) { SetCode(r, user::ansimode, 255); }, 240, " B D F", -2},
      {"listformat 3", [](UserRecord& r) { SetCode(r, user::listformat, 3); }, 327, "Y ", -1},
      {"msgpause 3", [](UserRecord& r) { SetCode(r, user::msgpause, 3); }, 328, "  0 ", -2},
      {"scrnsize 255", [](UserRecord& r) { SetByte(r, user::scrnsize, 255); }, 235, "255 ", 0},
  };
  const std::string unchanged = FixedLine(InRangeUser());
  for (const Case& c : cases) {
    UserRecord record = InRangeUser();
    c.change(record);
    std::string line = FixedLine(record);
    std::size_t at = static_cast<std::size_t>(c.start - 1);
    EXPECT_EQ(line.substr(0, at), unchanged.substr(0, at)) << c.what;
    EXPECT_EQ(line.substr(at, std::string(c.written).size()), c.written) << c.what;
    // Compared as int, because a shift can be negative.
    EXPECT_EQ(static_cast<int>(line.size()), 344 + c.shift) << c.what;
    // The tail from language on is the same text, moved.
    EXPECT_EQ(line.substr(line.size() - 11), unchanged.substr(333)) << c.what;
  }
}

// Years since 2000 keep the date in its eight columns: only the year byte's
// last two digits are shown, and nothing after the date moves.
TEST(FixedLine, YearsSince2000KeepTheirColumns) {
  struct Case {
    int year;
    const char* shown;
  };
  // The stored byte counts from 1900 and is shown modulo 100: 126 gives 26, and 255 gives 55. So
  // 99 and 199 look the same on the line.
  const Case cases[] = {{99, "12-31-99"},  {100, "12-31-00"}, {101, "12-31-01"},
                        {126, "12-31-26"}, {199, "12-31-99"}, {255, "12-31-55"}};
  const std::string unchanged = FixedLine(InRangeUser());
  for (const Case& c : cases) {
    UserRecord record = InRangeUser();
    for (DateField field : {user::firston, user::laston, user::lastmaildate, user::expiredate})
      SetDate(record, field, c.year, 12, 31);
    std::string line = FixedLine(record);
    // A wrong length ends the test here, since the fixed offsets below would then cut at the wrong
    // places.
    ASSERT_EQ(line.size(), 344u) << c.year;
    for (std::size_t start : {52u, 61u, 160u, 288u}) {
      EXPECT_EQ(line.substr(start, 8), c.shown) << c.year << " at " << start;
      // Once checked, the date is put back to the baseline's, so that the comparison after the
      // loop covers every other byte of the line.
      line.replace(start, 8, unchanged.substr(start, 8));
    }
    EXPECT_EQ(line, unchanged) << c.year;
  }
}

// Order and width stay as with the hyphen. All four dates are checked, since the separator has to
// reach each of them.
TEST(FixedLine, SlashOptionChangesEveryDate) {
  std::string line = FixedLine(InRangeUser(), '/');
  EXPECT_EQ(line.substr(52, 8), "11/03/89");
  EXPECT_EQ(line.substr(61, 8), "07/04/95");
  EXPECT_EQ(line.substr(160, 8), "06/30/95");
  EXPECT_EQ(line.substr(288, 8), "12/31/99");
}

}  // namespace
