// The committed reference outputs of the sample BBS against the line rules,
// read by the tests' own column table: every end-to-end test of the sample
// compares userlist's bytes with these files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture/bbsfiles.h"
#include "tests/support/bbsdir.h"
#include "tests/support/oracle.h"

namespace {

std::vector<UserRecord> SampleInOrder() {
  UserFileImage image;
  image.records = SampleUsers();
  image.root = LinkByName(image.records);
  return InOrder(image);
}

TEST(ReferenceOutputs, AreWhatTheLineRulesGive) {
  const std::vector<UserRecord> users = SampleInOrder();
  ASSERT_EQ(users.size(), 22u);
  EXPECT_EQ(ReferenceText("sample-fixed.txt"), FixedListing(users));
  EXPECT_EQ(ReferenceText("sample-slash.txt"), FixedListing(users, '/'));
  EXPECT_EQ(ReferenceText("sample-delimited.txt"), DelimitedListing(users));
  EXPECT_EQ(ReferenceText("sample-delimited-slash.txt"), DelimitedListing(users, '/'));
}

// Each column of each fixed line, cut at the tests' own positions, holds what
// the oracle's field rules give for that record, and the spaces between the
// columns are spaces.
TEST(ReferenceOutputs, FixedLinesHoldEveryFieldAtItsColumn) {
  const std::vector<UserRecord> users = SampleInOrder();
  const std::string text = ReferenceText("sample-fixed.txt");
  std::size_t at = 0;
  int inRange = 0;
  for (std::size_t k = 0; k < users.size(); ++k) {
    std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(at, end + 2 - at);
    at = end + 2;
    // A value out of range moves the columns after it: the sample has one.
    if (line.size() != 344) continue;
    ++inRange;
    std::string covered(342, ' ');
    for (const OracleColumn& column : kOracleColumns) {
      std::string cut = line.substr(static_cast<std::size_t>(column.start - 1),
                                    static_cast<std::size_t>(column.width));
      EXPECT_EQ(cut, OracleColumnText(users[k], column)) << column.name << " of line " << k;
      covered.replace(static_cast<std::size_t>(column.start - 1),
                      static_cast<std::size_t>(column.width), std::string(column.width, '*'));
    }
    for (std::size_t p = 0; p < 342; ++p) {
      if (covered[p] == ' ') {
        EXPECT_EQ(line[p], ' ') << "position " << p + 1 << " of line " << k;
      }
    }
  }
  EXPECT_EQ(at, text.size());
  EXPECT_GE(inRange, 20);
}

// The legend is code page 437: its drawing uses only these bytes, and every
// line is 341 characters and CR LF.
TEST(ReferenceOutputs, LegendIsCodePage437BoxDrawing) {
  const std::string legend = LegendText();
  ASSERT_EQ(legend.size(), 34u * 343u);
  const std::string drawing = "\xC4\xBF\xB3\xC3\xC2\xCD\xCF";
  for (std::size_t at = 0; at < legend.size(); ++at) {
    unsigned char c = static_cast<unsigned char>(legend[at]);
    if (at % 343 >= 341) {
      EXPECT_EQ(legend.substr(at - at % 343 + 341, 2), "\r\n");
      continue;
    }
    if (c >= 0x80) {
      EXPECT_NE(drawing.find(legend[at]), std::string::npos) << at;
    }
    EXPECT_TRUE(c >= 0x20) << at;
  }
}

}  // namespace
