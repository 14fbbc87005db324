// The column legend, drawn from the labels and the columns of the schema.
#include "render/legend.h"

#include <cstring>

#include "userfile/schema.h"

namespace {

struct Label {
  std::string_view text;
  int pointer;  // position of the label's corner, rule and ruler tee
};

// The labels in output order, from the last column to the first, so that
// each label's rule runs above the columns labelled further down; and the
// pointers of the columns that a label of another column names with it.
struct Labels {
  Label label[kColumnCount] = {};
  int count = 0;
  int branch[kColumnCount] = {};
  int branches = 0;
  int branchLabel = 0;  // the line of the label whose branch leads to them
  constexpr Labels() {
    for (int i = kColumnCount - 1; i >= 0; --i) {
      const Column& c = kColumns[i];
      if (!c.label.empty()) {
        label[count++] = Label{c.label, c.pointer};
      } else if (c.pointer != 0) {
        branch[branches++] = c.pointer;
        branchLabel = count;  // the next label met, going left
      }
    }
    // Pointers gathered right to left; the branch runs left to right.
    for (int k = 0; k < branches / 2; ++k) {
      int right = branch[k];
      branch[k] = branch[branches - 1 - k];
      branch[branches - 1 - k] = right;
    }
  }
};
constexpr Labels kLabels;
static_assert(kLabels.count == kLegendLines - 2,
              "a line for each label, the verticals and the ruler");

// A branch on the line above the last label's leads from the branch label's
// pointer to the pointers of the columns it names besides its own.
constexpr int kBranchLine = kLabels.count - 2;

constexpr void Draw(char* line, int position, char c) {
  line[position - 1] = c;
}

constexpr void DrawLabelLine(char* line, int k) {
  const Label& label = kLabels.label[k];
  int length = static_cast<int>(label.text.size());
  for (int i = 0; i < length; ++i) line[i] = label.text[static_cast<std::size_t>(i)];
  for (int p = length + 2; p < label.pointer; ++p) Draw(line, p, kRuleHorizontal);
  Draw(line, label.pointer, kRuleCorner);
  for (int earlier = 0; earlier < k; ++earlier) {
    Draw(line, kLabels.label[earlier].pointer, kRuleVertical);
  }
  if (k == kBranchLine && kLabels.branches > 0) {
    int first = kLabels.label[kLabels.branchLabel].pointer;
    int last = kLabels.branch[kLabels.branches - 1];
    for (int p = first + 1; p < last; ++p) Draw(line, p, kRuleHorizontal);
    Draw(line, first, kRuleBranchStart);
    for (int b = 0; b + 1 < kLabels.branches; ++b) Draw(line, kLabels.branch[b], kRuleBranchArm);
    Draw(line, last, kRuleCorner);
  }
  if (k > kBranchLine) {
    for (int b = 0; b < kLabels.branches; ++b) Draw(line, kLabels.branch[b], kRuleVertical);
  }
}

constexpr bool InsideColumn(int position) {
  for (int i = 0; i < kColumnCount; ++i) {
    int start = kColumnStarts.at[i];
    if (position >= start && position < start + kColumns[i].width) return true;
  }
  return false;
}

// The legend is constant text: drawn once, when the program is compiled.
struct Legend {
  char lines[kLegendLines][kLegendWidth] = {};
  constexpr Legend() {
    for (auto& line : lines) {
      for (char& c : line) c = ' ';
    }
    for (int k = 0; k < kLabels.count; ++k) DrawLabelLine(lines[k], k);
    char* verticals = lines[kLegendLines - 2];
    char* ruler = lines[kLegendLines - 1];
    for (int p = 1; p <= kLegendWidth; ++p) {
      if (InsideColumn(p)) Draw(ruler, p, kRulerColumn);
    }
    for (int k = 0; k < kLabels.count; ++k) {
      Draw(verticals, kLabels.label[k].pointer, kRuleVertical);
      Draw(ruler, kLabels.label[k].pointer, kRulerPointer);
    }
    for (int b = 0; b < kLabels.branches; ++b) {
      Draw(verticals, kLabels.branch[b], kRuleVertical);
      Draw(ruler, kLabels.branch[b], kRulerPointer);
    }
  }
};
constexpr Legend kLegend;

}  // namespace

void BuildLegend(char (&lines)[kLegendLines][kLegendWidth]) {
  std::memcpy(lines, kLegend.lines, sizeof lines);
}

HostError WriteLegends(Output& output, int count) {
  if (count == 0) return HostError{};
  char lines[kLegendLines][kLegendWidth];
  BuildLegend(lines);
  HostError written;
  for (int i = 0; i < count && written.ok(); ++i) {
    for (const char* text : lines) {
      written = OutputOwnLine(output, std::string_view(text, kLegendWidth));
      if (!written.ok()) break;
    }
  }
  return written;
}
