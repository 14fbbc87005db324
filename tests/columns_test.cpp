// The column table of the report line, and pickcol's own copy of it.
#include "lister/columns.h"

#include <gtest/gtest.h>

#include <string>

#include "picker/columns.h"

namespace {

// Each column takes its width and one space, except the first of each pair of
// adjacent one-character columns; the last ends at 341.
TEST(ColumnTable, StartsFollowFromTheWidths) {
  int next = 1;
  for (const Column& column : kColumns) {
    EXPECT_EQ(column.start, next) << column.name;
    std::string name = column.name;
    bool pairedFirst = name == "nosubprompt" || name == "help" || name == "listformat";
    next = column.start + column.width + (pairedFirst ? 0 : 1);
  }
  EXPECT_EQ(next, kFixedLineWidth + 1);
}

TEST(ColumnTable, PickcolHoldsTheSameTable) {
  for (int i = 0; i < kColumnCount; ++i) {
    EXPECT_STREQ(kPickColumns[i].name, kColumns[i].name);
    EXPECT_EQ(kPickColumns[i].start, kColumns[i].start) << kColumns[i].name;
    EXPECT_EQ(kPickColumns[i].width, kColumns[i].width) << kColumns[i].name;
    ColumnSpan span{};
    ASSERT_TRUE(FindColumn(kColumns[i].name, &span));
    EXPECT_EQ(span.offset, kColumns[i].start - 1);
  }
  ColumnSpan span{};
  EXPECT_FALSE(FindColumn("Name", &span));  // lower-casing is the caller's
  EXPECT_FALSE(FindColumn("nam", &span));
}

}  // namespace
