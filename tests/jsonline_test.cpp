// The JSON Lines export, field by field, read back by the tests' own strict
// JSON reader.
#include "render/jsonline.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "recfile/fields.h"
#include "tests/support/json.h"
#include "tests/support/oracle.h"

namespace {

// Checks the JSON export by writing a record as a line, reading that line back and comparing the
// decoded values. Object is the path the tests share: it requires exactly one newline, at the end,
// takes it off and parses the rest. If that fails it gives an empty object, so that the caller's
// count of 38 keys fails as well. Shown then turns one value into text that tells a string from a
// bare value. The tests cover key order, single fields with their edge values, and texts holding
// every byte value.
JsonObject Object(const UserRecord& record) {
  TextLine line;
  FormatJsonLine(record, line);
  std::string text(line.bytes, line.length);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
  auto object = ParseJsonObject(text.substr(0, text.size() - 1));
  EXPECT_TRUE(object.has_value()) << text;
  return object.value_or(JsonObject{});
}

// value as written: a string's text in quotes, anything else bare.
std::string Shown(const JsonObject& object, const std::string& key) {
  // The object is a list of pairs, searched for the first match. The quotes keep a string "5"
  // apart from the number 5, and a missing key gives a text that no case expects.
  for (const auto& [name, value] : object) {
    if (name != key) continue;
    return value.kind == JsonValue::Kind::kString ? "\"" + value.text + "\"" : value.text;
  }
  return "<missing>";
}

TEST(JsonLine, TheColumnNamesAreTheKeysInOrder) {
  JsonObject object = Object(UserRecord{});
  // ASSERT stops the test before the loop, which would index past the end of a shorter object.
  ASSERT_EQ(object.size(), 38u);
  for (int i = 0; i < 38; ++i)
    EXPECT_EQ(object[static_cast<std::size_t>(i)].first, kOracleColumns[i].name);
}

TEST(JsonLine, EachFieldWithItsType) {
  struct Case {
    const char* what;
    std::function<void(UserRecord&)> change;
    const char* key;
    std::string shown;
  };
  // Strings are given as the reader decodes them, without escapes, so a quote inside the text
  // stands bare. A date that doesn't exist becomes null: year byte 0 is 1900, no leap year, so 29
  // February is refused, while 100 is 2000 and has one. Of the flag word, bits 0 and 25 to 31 are
  // dropped, and 1, 2 and 24 give ABX.
  const Case cases[] = {
      {"empty text", [](UserRecord&) {}, "name", "\"\""},
      {"text, no padding", [](UserRecord& r) { SetText(r, user::name, "Ann Lee"); }, "name",
       "\"Ann Lee\""},
      {"quote and backslash", [](UserRecord& r) { SetText(r, user::alias, "a\"b\\c"); }, "alias",
       "\"a\"b\\c\""},
      {"control bytes",
       [](UserRecord& r) { SetText(r, user::location, std::string("a\x01\x1F\x1A b", 6)); },
       "location", std::string("\"a\x01\x1F\x1A b\"")},
      {"code page 437", [](UserRecord& r) { SetText(r, user::location, "\x81\x9B\xB3\xE1\xFF"); },
       "location", "\"\xC3\xBC\xC2\xA2\xE2\x94\x82\xC3\x9F\xC2\xA0\""},
      {"length byte above the maximum",
       [](UserRecord& r) {
         SetText(r, user::subboard, "ABCDEFGH");
         // Set after SetText, which stores the real length. With 200 in its place, just the
         // field's eight characters may be exported.
         r.bytes[user::subboard.offset] = 200;
       },
       "subboard", "\"ABCDEFGH\""},
      {"zero date", [](UserRecord&) {}, "firston", "null"},
      {"a date", [](UserRecord& r) { SetDate(r, user::firston, 95, 7, 4); }, "firston",
       "\"1995-07-04\""},
      {"a date since 2000", [](UserRecord& r) { SetDate(r, user::laston, 126, 12, 22); }, "laston",
       "\"2026-12-22\""},
      {"29 February 2000", [](UserRecord& r) { SetDate(r, user::laston, 100, 2, 29); }, "laston",
       "\"2000-02-29\""},
      {"29 February 1900", [](UserRecord& r) { SetDate(r, user::laston, 0, 2, 29); }, "laston",
       "null"},
      {"month 13", [](UserRecord& r) { SetDate(r, user::expiredate, 99, 13, 1); }, "expiredate",
       "null"},
      {"day 31 of April", [](UserRecord& r) { SetDate(r, user::expiredate, 99, 4, 31); },
       "expiredate", "null"},
      {"day 0", [](UserRecord& r) { SetDate(r, user::lastmaildate, 99, 4, 0); }, "lastmaildate",
       "null"},
      {"a time", [](UserRecord& r) { SetTime(r, user::lasttime, 23, 59); }, "lasttime",
       "\"23:59\""},
      {"midnight", [](UserRecord&) {}, "lasttime", "\"00:00\""},
      {"hour 24", [](UserRecord& r) { SetTime(r, user::lasttime, 24, 0); }, "lasttime", "null"},
      {"minute 60", [](UserRecord& r) { SetTime(r, user::lasttime, 1, 60); }, "lasttime", "null"},
      {"negative count", [](UserRecord& r) { SetInt32(r, user::calls, -5); }, "calls", "-5"},
      {"smallest count", [](UserRecord& r) { SetInt32(r, user::dlcount, INT32_MIN); }, "dlcount",
       "-2147483648"},
      {"largest level", [](UserRecord& r) { SetInt16(r, user::msglevel, 32767); }, "msglevel",
       "32767"},
      {"negative limit", [](UserRecord& r) { SetInt16(r, user::timelimit, -32768); }, "timelimit",
       "-32768"},
      {"a byte", [](UserRecord& r) { SetByte(r, user::scrnsize, 255); }, "scrnsize", "255"},
      {"flags", [](UserRecord& r) { SetFlagBits(r, user::pref, 0x01000006u | 1u | 0xFE000000u); },
       "pref", "\"ABX\""},
      {"no flags", [](UserRecord&) {}, "attrib", "\"\""},
      {"on", [](UserRecord& r) { SetBool(r, user::nosubprompt, 255); }, "nosubprompt", "true"},
      {"off", [](UserRecord&) {}, "nomsgprompt", "false"},
      {"netaddrtype 0", [](UserRecord&) {}, "netaddrtype", "\"F\""},
      {"netaddrtype 2", [](UserRecord& r) { SetCode(r, user::netaddrtype, 2); }, "netaddrtype",
       "\"O\""},
      {"netaddrtype 3", [](UserRecord& r) { SetCode(r, user::netaddrtype, 3); }, "netaddrtype",
       "null"},
      {"inproto 0", [](UserRecord&) {}, "inproto", "\"Extern\""},
      {"inproto 3", [](UserRecord& r) { SetCode(r, user::inproto, 3); }, "inproto", "\"X1K\""},
      {"inproto 5", [](UserRecord& r) { SetCode(r, user::inproto, 5); }, "inproto", "null"},
      {"logmail 2", [](UserRecord& r) { SetCode(r, user::logmail, 2); }, "logmail", "\"T\""},
      {"help 1", [](UserRecord& r) { SetCode(r, user::help, 1); }, "help", "\"I\""},
      {"ansimode 255", [](UserRecord& r) { SetCode(r, user::ansimode, 255); }, "ansimode", "null"},
      {"listformat 2", [](UserRecord& r) { SetCode(r, user::listformat, 2); }, "listformat",
       "\"L\""},
      {"msgpause 1", [](UserRecord& r) { SetCode(r, user::msgpause, 1); }, "msgpause", "\"Y\""},
      {"msgpause 3", [](UserRecord& r) { SetCode(r, user::msgpause, 3); }, "msgpause", "null"},
  };
  for (const Case& c : cases) {
    UserRecord record{};
    c.change(record);
    JsonObject object = Object(record);
    // A null or empty value still has its key, so the count stays at 38 whatever the changed field
    // holds.
    EXPECT_EQ(object.size(), 38u) << c.what;
    EXPECT_EQ(Shown(object, c.key), c.shown) << c.what;
  }
}

// Any record gives one valid object: every byte of every text escaped or
// encoded so that the reader takes it.
TEST(JsonLine, EveryByteInEveryTextReadsBack) {
  // A record takes eight neighbouring values, so the 32 records cover all 256, the last with 248
  // to 255. The values repeat every eight bytes, so eight characters in a row, as in subboard,
  // hold all eight.
  for (int first = 0; first < 256; first += 8) {
    UserRecord record{};
    for (int i = 0; i < kUserRecordSize; ++i)
      record.bytes[i] = static_cast<std::uint8_t>(first + i % 8);
    for (TextField field : {user::name, user::alias, user::location, user::systype, user::phoneno,
                            user::netaddrdata, user::subboard, user::language}) {
      // The fill has also overwritten the length bytes; in the first record these would be 0 to 7
      // and cut the texts short. The maximum makes the whole field count as text.
      record.bytes[field.offset] = field.max;
    }
    EXPECT_EQ(Object(record).size(), 38u) << first;
  }
}

}  // namespace
