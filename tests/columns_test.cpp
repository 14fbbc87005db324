// The schema's column table against the tests' own statement of the columns,
// pickcol's lookup of names in it, and the edit distance that finds the
// nearest names to a mistyped one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "options/nearest.h"
#include "picker/columnnames.h"
#include "tests/support/oracle.h"
#include "userfile/schema.h"

namespace {

TEST(ColumnTable, IsTheOneTheTestsState) {
  for (int i = 0; i < kColumnCount; ++i) {
    EXPECT_EQ(kColumns[i].name, kOracleColumns[i].name);
    EXPECT_EQ(kColumnStarts.at[i], kOracleColumns[i].start) << kOracleColumns[i].name;
    EXPECT_EQ(kColumns[i].width, kOracleColumns[i].width) << kOracleColumns[i].name;
  }
}

TEST(ColumnTable, PickcolFindsEveryNameInAnyCaseAndNothingElse) {
  for (const OracleColumn& column : kOracleColumns) {
    std::string upper = column.name;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    for (const std::string& spelling : {std::string(column.name), upper}) {
      ColumnSpan span{};
      ASSERT_TRUE(FindNamedColumn(spelling.c_str(), &span)) << spelling;
      EXPECT_EQ(span.offset, column.start - 1) << spelling;
      EXPECT_EQ(span.width, column.width) << spelling;
    }
  }
  for (const char* other : {"nam", "names", "", "/list", "name ", "languages", "calls\xC3"}) {
    ColumnSpan span{};
    EXPECT_FALSE(FindNamedColumn(other, &span)) << other;
  }
  EXPECT_TRUE(IsListArgument("/LiSt"));
  EXPECT_FALSE(IsListArgument("/lis"));
}

// pickcol's manual page lists the columns: the same table, row for row.
TEST(ColumnTable, ThePickcolManualPageListsIt) {
  std::ifstream page(std::string(MAN_DIR) + "/pickcol.1.in");
  std::string line;
  std::vector<std::string> listed;
  bool inTable = false;
  while (std::getline(page, line)) {
    if (line == ".TS") inTable = true;
    if (line == ".TE") inTable = false;
    // Only the rows: not the table's own lines, its format and its heading.
    if (!inTable || line[0] == '.' || line.back() == '.') continue;
    std::istringstream row(line);
    std::string name, start, width;
    while (row >> name >> start >> width) {
      if (start != "start") listed.push_back(name + " " + start + " " + width);
    }
  }
  ASSERT_EQ(listed.size(), 38u);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const OracleColumn& column = kOracleColumns[i];
    EXPECT_EQ(listed[i], std::string(column.name) + " " + std::to_string(column.start) + " " +
                             std::to_string(column.width));
  }
}

// Each pair's distance in full, and under every limit the distance itself
// when it is within the limit, else the limit plus one: a count that stops
// early must stop only where no way back under the limit is left.
TEST(EditDistance, CountsInFullAndStopsPastItsLimit) {
  struct Pair {
    const char* a;
    const char* b;
    std::size_t distance;
  };
  for (const Pair& pair :
       std::vector<Pair>{{"--cvs", "--csv", 1},
                         {"NAME", "name", 0},
                         {"kitten", "sitting", 3},
                         {"badcfe", "abcdef", 3},
                         {"", "abc", 3},
                         {"abc", "", 3},
                         {"xxxxxxxxxxxxlegend", "--legend", 12},
                         {"/lgeend", "/legend", 1},
                         {"calsl", "calls", 1},
                         // Longer than a name: counted off the stack.
                         {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaB",
                          "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 1}}) {
    EXPECT_EQ(EditDistance(pair.a, pair.b), pair.distance) << pair.a << " " << pair.b;
    for (std::size_t limit = 0; limit <= pair.distance + 1; ++limit) {
      EXPECT_EQ(EditDistance(pair.a, pair.b, limit), std::min(pair.distance, limit + 1))
          << pair.a << " " << pair.b << " within " << limit;
    }
  }
}

}  // namespace
