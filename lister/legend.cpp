// The column legend, built from its label table and the column table.
#include "lister/legend.h"

#include <cstring>

#include "columns/columns.h"

namespace {

struct Label {
  const char* text;
  int pointer;  // position of the label's corner, rule and ruler tee
};

// In output order, from the last column to the first, so that each label's
// rule runs above the columns labelled further down.
constexpr Label kLabels[] = {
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
constexpr int kLabelCount = sizeof kLabels / sizeof kLabels[0];
static_assert(kLabelCount == kLegendLines - 2);

// The upload label names four columns; a branch on the line above "Name" leads
// from its pointer to the other three, which have no label line of their own.
constexpr int kBranchLabel = 3;
constexpr int kBranchLine = kLabelCount - 2;  // the "Alias" line
constexpr int kBranchPointers[] = {311, 317, 323};

void Draw(char* line, int position, char c) {
  line[position - 1] = c;
}

void DrawLabelLine(char* line, int k) {
  const Label& label = kLabels[k];
  int length = static_cast<int>(std::strlen(label.text));
  std::memcpy(line, label.text, static_cast<std::size_t>(length));
  for (int p = length + 2; p < label.pointer; ++p) Draw(line, p, kRuleHorizontal);
  Draw(line, label.pointer, kRuleCorner);
  for (int earlier = 0; earlier < k; ++earlier) Draw(line, kLabels[earlier].pointer, kRuleVertical);
  if (k == kBranchLine) {
    int first = kLabels[kBranchLabel].pointer;
    int last = kBranchPointers[2];
    for (int p = first + 1; p < last; ++p) Draw(line, p, kRuleHorizontal);
    Draw(line, first, kRuleBranchStart);
    Draw(line, kBranchPointers[0], kRuleBranchArm);
    Draw(line, kBranchPointers[1], kRuleBranchArm);
    Draw(line, last, kRuleCorner);
  }
  if (k > kBranchLine) {
    for (int p : kBranchPointers) Draw(line, p, kRuleVertical);
  }
}

bool InsideColumn(int position) {
  for (const Column& column : kColumns) {
    if (position >= column.start && position < column.start + column.width) return true;
  }
  return false;
}

}  // namespace

void BuildLegend(char (&lines)[kLegendLines][kLegendWidth]) {
  std::memset(lines, ' ', sizeof lines);
  for (int k = 0; k < kLabelCount; ++k) DrawLabelLine(lines[k], k);

  char* verticals = lines[kLegendLines - 2];
  char* ruler = lines[kLegendLines - 1];
  for (int p = 1; p <= kLegendWidth; ++p) {
    if (InsideColumn(p)) Draw(ruler, p, kRulerColumn);
  }
  for (const Label& label : kLabels) {
    Draw(verticals, label.pointer, kRuleVertical);
    Draw(ruler, label.pointer, kRulerPointer);
  }
  for (int p : kBranchPointers) {
    Draw(verticals, p, kRuleVertical);
    Draw(ruler, p, kRulerPointer);
  }
}
