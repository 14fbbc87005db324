// The column legend the program draws: every fact about its geometry, and
// its bytes against the committed reference.
#include "render/legend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace {

// Builds the column legend in memory, cuts it into lines and tests the drawing from several sides:
// label text and rules, corners and verticals, the ruler, the branch under the upload label, and
// the whole against a stored copy. The fixture rebuilds its text and lines for each test, and the
// tests mostly address single characters by line and print position through At. Expected places
// come from the label table here and from kOracleColumns. Each drawing character is one byte, so a
// string offset is a print position less one.
constexpr char H = '\xC4', Corner = '\xBF', V = '\xB3', Start = '\xC3', Arm = '\xC2',
               Ruler = '\xCD', Tee = '\xCF';

// The legend's labels and pointer positions as the system prints them.
struct Label {
  const char* text;
  // Position, counted from 1, of the corner that ends the label's line; the lines below carry a
  // vertical there and the ruler a tee.
  int pointer;
};
// Entry n - 1 belongs to legend line n. The pointers must fall from entry to entry, or the
// vertical of an earlier label would cut through the text or rule of a later one.
const Label kExpectedLabels[32] = {
    {"Language", 336},
    {"Message Font", 331},
    {"File List Format / Message Pause (Short, Long, Prompt / Yes, No, Prompt)", 327},
    {"Upload Kbytes, upload count, download Kbytes, download count", 305},
    {"Time left", 299},
    {"Expiration Date", 292},
    {"Session limit", 286},
    {"Time limit", 280},
    {"Download:upload ratio", 276},
    {"File level", 272},
    {"Message level", 268},
    {"Security Attributes", 245},
    {"Help and ANSI modes (Novice, Intermediate, Expert / Generic, Procomm, Full)", 239},
    {"Screen size", 236},
    {"Mail logging (Yes, No, Tap)", 233},
    {"File xfer protocol", 230},
    {"Current Subboard", 222},
    {"Internal protocol", 215},
    {"Network mail mode (Incoming, Outgoing, Forward)", 211},
    {"Network address", 172},
    {"Last mail list/inquire date", 164},
    {"No Subboard Prompt, No Message Prompt (Display disposition prompts?)", 158},
    {"Preference attributes", 137},
    {"Phone number", 123},
    {"System type", 108},
    {"Location", 87},
    {"Number of calls", 79},
    {"Last time on", 73},
    {"Last date on", 65},
    {"First date on", 56},
    {"Alias", 35},
    {"Name", 11},
};

// Binary mode keeps the CR LF pairs as they are stored. A file that cannot be opened gives an
// empty string, which the size check in the reference test then rejects.
std::string ReferenceLegend() {
  std::ifstream file(std::string(REFERENCE_DIR) + "/legend.txt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The legend as the program draws it, its lines with their CR LF; the facts
// below are checked on it, and the committed legend must be the same bytes.
std::string BuiltLegend() {
  char built[kLegendLines][kLegendWidth];
  BuildLegend(built);
  std::string written;
  // The length is passed because a row is a plain character array that need not end in a null.
  for (const char* line : built) written += std::string(line, kLegendWidth) + "\r\n";
  return written;
}

class Legend : public ::testing::Test {
 protected:
  void SetUp() override {
    text = BuiltLegend();
    // A step is 343 bytes, 341 characters and CR LF, and only the characters are kept. An
    // incomplete last line is dropped, so the line count shows it.
    for (std::size_t at = 0; at + 343 <= text.size(); at += 343)
      lines.push_back(text.substr(at, 341));
  }
  // Position p (1-based) of line n (1-based).
  char At(int n, int p) const {
    // Neither index is checked: n must lie in 1 to 34 and p in 1 to 341.
    return lines[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(p - 1)];
  }

  // Column starts count from 1 like the positions, and the end is exclusive: start 5 with width 3
  // covers 5, 6 and 7.
  bool InsideColumn(int p) const {
    for (const OracleColumn& column : kOracleColumns)
      if (p >= column.start && p < column.start + column.width) return true;
    return false;
  }

  std::string text;
  std::vector<std::string> lines;
};

TEST_F(Legend, IsThirtyFourLinesOf341CharactersEachWithCrLf) {
  ASSERT_EQ(text.size(), 34u * 343u);
  ASSERT_EQ(lines.size(), 34u);
  for (std::size_t at = 341; at < text.size(); at += 343) EXPECT_EQ(text.substr(at, 2), "\r\n");
  EXPECT_EQ(text.find('\r'), 341u);  // no stray line ends inside a line
}

TEST_F(Legend, LabelLinesStartWithTheirLabelAndRuleToTheCorner) {
  // One past the last position, so the first pointer may be at most 341.
  int previous = 342;
  for (int n = 1; n <= 32; ++n) {
    const Label& label = kExpectedLabels[n - 1];
    std::string textPart(label.text);
    const std::string& line = lines[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(line.substr(0, textPart.size() + 1), textPart + " ") << n;
    int dashes = 0;
    // The rule begins after the label and one space: "Language" has 8 characters, so its dashes
    // run from position 10 to 335, just before the corner at 336.
    for (int p = static_cast<int>(textPart.size()) + 2; p < label.pointer; ++p) {
      EXPECT_EQ(At(n, p), H) << "line " << n << " position " << p;
      ++dashes;
    }
    // "Name" is the tightest case: its dashes fill positions 6 to 10, exactly five.
    EXPECT_GE(dashes, 5) << n;
    EXPECT_EQ(At(n, label.pointer), Corner) << n;
    EXPECT_LT(label.pointer, previous) << n;
    previous = label.pointer;
    // Right of the corner: only the verticals of the earlier labels (and on
    // line 31 the branch, on line 32 the branch's verticals).
    for (int p = label.pointer + 1; p <= 341; ++p) {
      bool earlier = false;
      for (int k = 0; k < n - 1; ++k) earlier |= kExpectedLabels[k].pointer == p;
      bool branchVertical = n == 32 && (p == 311 || p == 317 || p == 323);
      if (n == 31 && p >= 305 && p <= 323) continue;
      EXPECT_EQ(At(n, p), earlier || branchVertical ? V : ' ') << "line " << n << " position " << p;
    }
  }
}

TEST_F(Legend, StatedLineBeginnings) {
  EXPECT_EQ(lines[0].substr(0, 10), std::string("Language ") + H);
  EXPECT_EQ(lines[31].substr(0, 11), std::string("Name ") + std::string(5, H) + Corner);
  // Offset 34 is position 35, the pointer of "Alias", the nearest vertical to the right of the
  // last label.
  EXPECT_EQ(lines[31].find(V), 34u);
  EXPECT_EQ(lines[32].substr(0, 11), std::string(10, ' ') + V);
  // The first three columns: 25 characters with the tee at 11, a space at 26, 25 characters with
  // the tee at 35, a space at 52, then the start of a column with its tee at 56.
  std::string ruler = std::string(10, Ruler) + Tee + std::string(14, Ruler) + ' ' +
                      std::string(8, Ruler) + Tee + std::string(16, Ruler) + ' ' +
                      std::string(3, Ruler) + Tee + std::string(4, Ruler);
  EXPECT_EQ(lines[33].substr(0, ruler.size()), ruler);
}

TEST_F(Legend, CornersVerticalsAndTeesLineUp) {
  std::set<int> tees;
  for (int p = 1; p <= 341; ++p)
    if (At(34, p) == Tee) tees.insert(p);
  // 32 label pointers and the three extra ends of the branch at 311, 317 and 323.
  EXPECT_EQ(tees.size(), 35u);
  for (int n = 1; n <= 32; ++n) EXPECT_TRUE(tees.count(kExpectedLabels[n - 1].pointer)) << n;
  for (int p = 1; p <= 341; ++p) {
    // Checked in both directions: a vertical without a tee fails as well as a tee without a
    // vertical.
    EXPECT_EQ(At(33, p) == V, tees.count(p) == 1) << p;
    EXPECT_TRUE(At(33, p) == V || At(33, p) == ' ') << p;
  }
}

TEST_F(Legend, RulerDrawsTheColumnsAndTheirSeparatingSpaces) {
  int spaces = 0;
  for (int p = 1; p <= 341; ++p) {
    char c = At(34, p);
    if (c == ' ') {
      ++spaces;
      // A space within a column and a ruler character between columns both fail, so the ruler must
      // match the column table position by position.
      EXPECT_FALSE(InsideColumn(p)) << p;
    } else {
      EXPECT_TRUE(c == Ruler || c == Tee) << p;
      EXPECT_TRUE(InsideColumn(p)) << p;
    }
  }
  EXPECT_EQ(spaces, 34);
  EXPECT_EQ(At(34, 341), Ruler);
}

TEST_F(Legend, BranchOfTheUploadLabel) {
  EXPECT_EQ(At(4, 305), Corner);
  for (int n = 5; n <= 30; ++n) {
    for (int p = 305; p <= 323; ++p) EXPECT_EQ(At(n, p), p == 305 ? V : ' ') << n << " " << p;
  }
  for (int p = 305; p <= 323; ++p) {
    // One label serves four columns: the line starts at 305, drops arms at 311 and 317 and turns
    // down at 323, with dashes between.
    char expected = p == 305 ? Start : p == 311 || p == 317 ? Arm : p == 323 ? Corner : H;
    EXPECT_EQ(At(31, p), expected) << p;
  }
  for (int n : {32, 33}) {
    for (int p : {305, 311, 317, 323}) EXPECT_EQ(At(n, p), V) << n << " " << p;
  }
}

// Each pair lies side by side, such as 327 and 328, and shares one label; the pointer stands on
// the left position, and the right one shows plain ruler.
TEST_F(Legend, PairedColumnsHaveOnePointer) {
  for (int n = 1; n <= 34; ++n) {
    for (int p : {328, 240, 159}) EXPECT_NE(At(n, p), V) << n << " " << p;
  }
  for (int p : {328, 240, 159}) EXPECT_EQ(At(34, p), Ruler) << p;
  for (int p : {327, 239, 158}) EXPECT_EQ(At(34, p), Tee) << p;
}

TEST_F(Legend, CountsAndLineEnds) {
  int corners = 0, tees = 0, rulers = 0;
  for (char c : text) {
    corners += c == Corner;
    tees += c == Tee;
    rulers += c == Ruler;
  }
  // One corner for each of the 32 labels and one at the end of the branch.
  EXPECT_EQ(corners, 33);
  EXPECT_EQ(tees, 35);
  // What is left of the ruler line: 341 positions less 34 spaces and 35 tees.
  EXPECT_EQ(rulers, 272);
  for (int n = 1; n <= 33; ++n) {
    EXPECT_TRUE(At(n, 336) == V || At(n, 336) == Corner) << n;
    // Offset 336 is position 337, so nothing is drawn right of the "Language" pointer above the
    // ruler.
    EXPECT_EQ(lines[static_cast<std::size_t>(n - 1)].substr(336), "     ") << n;
  }
}

TEST_F(Legend, EachPointerLiesInsideTheColumnItNames) {
  // Columns by name, as the report line lays them out.
  const std::pair<int, const char*> named[] = {
      {336, "language"},    {331, "msgfont"},     {327, "listformat"},  {305, "uploads"},
      {311, "ulcount"},     {317, "downloads"},   {323, "dlcount"},     {299, "timeleft"},
      {292, "expiredate"},  {286, "sesslimit"},   {280, "timelimit"},   {276, "ratio"},
      {272, "filelevel"},   {268, "msglevel"},    {245, "attrib"},      {239, "help"},
      {236, "scrnsize"},    {233, "logmail"},     {230, "fproto"},      {222, "subboard"},
      {215, "inproto"},     {211, "netaddrtype"}, {172, "netaddrdata"}, {164, "lastmaildate"},
      {158, "nosubprompt"}, {137, "pref"},        {123, "phoneno"},     {108, "systype"},
      {87, "location"},     {79, "calls"},        {73, "lasttime"},     {65, "laston"},
      {56, "firston"},      {35, "alias"},        {11, "name"},
  };
  for (const auto& [pointer, name] : named) {
    const OracleColumn* found = nullptr;
    for (const OracleColumn& column : kOracleColumns)
      if (std::string(column.name) == name) found = &column;
    // Stops before the null pointer would be read when the table lacks the name.
    ASSERT_NE(found, nullptr) << name;
    EXPECT_GE(pointer, found->start) << name;
    EXPECT_LT(pointer, found->start + found->width) << name;
    EXPECT_EQ(At(34, pointer), Tee) << name;
  }
}

TEST_F(Legend, IsTheCommittedReference) {
  const std::string reference = ReferenceLegend();
  // Must come first and stop the test: std::mismatch below walks the whole of text and would run
  // past a shorter reference.
  ASSERT_EQ(reference.size(), text.size());
  EXPECT_TRUE(reference == text)
      << "first difference at byte "
      << std::mismatch(text.begin(), text.end(), reference.begin()).first - text.begin();
}

}  // namespace
