// The delimited export line, byte for byte, and read back as RFC 4180.
#include "render/delimitedline.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "recfile/fields.h"
#include "tests/support/csv.h"
#include "tests/support/oracle.h"

namespace {

// The text is cut at line.length because bytes holds no terminator: what lies past the length is
// prefilled spaces or bytes never set.
std::string DelimitedLine(const UserRecord& record, char separator = '-') {
  TextLine line;
  FormatDelimitedLine(record, separator, line);
  return std::string(line.bytes, line.length);
}

// The fields of a line, looked up by their columns' names.
struct Fields {
  // In the order of the line, which must be the order OracleColumnIndex counts in, since its
  // result is the index here.
  std::vector<CsvField> all;
  const CsvField& operator[](std::string_view column) const {
    // Static, so that the reference returned for an unknown column or a short line outlives the
    // call; the expectation fails the test, yet nothing past the end is read.
    static const CsvField none{};
    int index = OracleColumnIndex(column);
    EXPECT_TRUE(index >= 0 && static_cast<std::size_t>(index) < all.size()) << column;
    return index >= 0 && static_cast<std::size_t>(index) < all.size()
               ? all[static_cast<std::size_t>(index)]
               : none;
  }
};

// A line that does not parse gives no fields at all, so callers assert the count of 38 before they
// look at values.
Fields FieldsOf(const UserRecord& record, char separator = '-') {
  std::string line = DelimitedLine(record, separator);
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  auto fields = ParseCsvLine(line.substr(0, line.size() - 2));
  EXPECT_TRUE(fields.has_value()) << line;
  return Fields{fields.value_or(std::vector<CsvField>{})};
}

TEST(DelimitedLine, AllZeroRecord) {
  const std::string blank24(24, ' ');
  // Zero dates and times keep their digits here, and a zero code is a value with a name or letter,
  // such as "Extern". Of the 38 fields, the 14 numbers stand bare and the other 24 are quoted.
  const std::string expected =
      "\"\",\"\",\"00-00-00\",\"00-00-00\",\"00:00\",0,\"\",\"\",\"\",\"" + blank24 +
      "\",\" \",\" \",\"00-00-00\",\"\",\"F \",\"Extern\",\"\",0,"
      "\"N\",0,\"E\",\"G\",\"" +
      blank24 + "\",0,0,0,0,0,\"00-00-00\",0,0,0,0,0,\"P\",\"P\",0,\"\"\r\n";
  EXPECT_EQ(DelimitedLine(UserRecord{}), expected);
}

TEST(DelimitedLine, FieldsInOrderWithTheirForms) {
  UserRecord record{};
  SetText(record, user::name, "JOHN Q SYSOP");
  SetText(record, user::alias, " lead & trail ");
  SetDate(record, user::firston, 95, 7, 4);
  // A year of 100 comes out with three digits, 01/02/100, not cut to two.
  SetDate(record, user::laston, 100, 1, 2);
  SetInt32(record, user::calls, 123456);
  SetInt16(record, user::timelimit, -1);
  SetCode(record, user::netaddrtype, 3);
  SetCode(record, user::inproto, 5);
  SetCode(record, user::logmail, 0);
  // 255 would read back as -1 if the byte were taken as signed.
  SetByte(record, user::scrnsize, 255);
  // The longest number a 32-bit field can give: a sign and ten digits.
  SetInt32(record, user::dlcount, INT32_MIN);
  Fields fields = FieldsOf(record, '/');
  ASSERT_EQ(fields.all.size(), 38u);
  int quoted = 0;
  for (const CsvField& field : fields.all) quoted += field.quoted;
  EXPECT_EQ(quoted, 24);
  EXPECT_EQ(fields["name"].text, "JOHN Q SYSOP");
  EXPECT_EQ(fields["alias"].text, " lead & trail ");  // stored spaces stay
  EXPECT_EQ(fields["firston"].text, "07/04/95");
  EXPECT_EQ(fields["laston"].text, "01/02/100");
  EXPECT_EQ(fields["calls"].text, "123456");
  EXPECT_FALSE(fields["calls"].quoted);
  EXPECT_EQ(fields["netaddrtype"].text, "");  // without a letter
  EXPECT_TRUE(fields["netaddrtype"].quoted);
  EXPECT_EQ(fields["inproto"].text, "");  // without a name
  EXPECT_EQ(fields["logmail"].text, "N");
  EXPECT_EQ(fields["scrnsize"].text, "255");
  EXPECT_EQ(fields["timelimit"].text, "-1");
  EXPECT_EQ(fields["dlcount"].text, "-2147483648");
}

// A double quote in a stored text is doubled, so that a reader sees the text
// as stored and the line keeps its 38 fields.
TEST(DelimitedLine, QuotesInsideTextsAreDoubled) {
  struct Case {
    const char* stored;
    const char* written;
  };
  const Case cases[] = {
      {"a\"b,c", "\"a\"\"b,c\""},
      {"\"", "\"\"\"\""},
      {"\"\"x\"", "\"\"\"\"\"x\"\"\""},
      {"plain, comma", "\"plain, comma\""},
  };
  for (const Case& c : cases) {
    UserRecord record{};
    SetText(record, user::alias, c.stored);
    std::string line = DelimitedLine(record);
    // The empty name takes three bytes, two quotes and a comma, so the alias starts at 3. The
    // comma after it is compared too, to show that the text ends there: a stored lone quote must
    // give four quotes, then the comma.
    EXPECT_EQ(line.substr(3, std::string(c.written).size() + 1), std::string(c.written) + ",")
        << c.stored;
    Fields fields = FieldsOf(record);
    ASSERT_EQ(fields.all.size(), 38u) << c.stored;
    EXPECT_EQ(fields["alias"].text, c.stored);
  }
}

// Names are padded within their quotes, "X1K" to the six characters of "Extern", and a reader gets
// those spaces back; logmail's letter has none.
TEST(DelimitedLine, CodeFieldsKeepTheirOwnSpacing) {
  UserRecord record{};
  SetCode(record, user::netaddrtype, 0);
  SetCode(record, user::inproto, 3);
  SetCode(record, user::logmail, 0);
  Fields fields = FieldsOf(record);
  ASSERT_EQ(fields.all.size(), 38u);
  EXPECT_EQ(fields["netaddrtype"].text, "F ");
  EXPECT_EQ(fields["inproto"].text, "X1K   ");
  EXPECT_EQ(fields["logmail"].text, "N");
}

}  // namespace
