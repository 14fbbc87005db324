// A program's synopsis made from its option table: which options stand on
// which line, nested as they qualify each other, written for the usage (text
// of at most 79 columns) and for the manual page (man(7) requests).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options/optiontable.h"

// One option of the synopsis, with those that qualify it inside its brackets.
struct SynopsisItem {
  std::string spelling;  // as typed: /l, //, --csv
  std::string value;     // its value's name (NAME), or empty
  std::vector<SynopsisItem> inside;
};

struct SynopsisLine {
  std::string head;                 // what the line begins with after the program: --check
  std::vector<SynopsisItem> items;  // the options in brackets
  std::string operands;             // what follows them (COLUMN...)
  std::vector<std::string> either;  // the last line's options, one of which is given
};

namespace synopsis {

// The spelling a synopsis shows of a row: its DOS switch, else its slash
// spelling, else its long form.
std::string SpellingOf(std::string_view letter, std::span<const std::string_view> also,
                       std::string_view name);

// The lines as the usage shows them, "Usage: " first, wrapped by items.
std::vector<std::string> TextLines(std::string_view program,
                                   const std::vector<SynopsisLine>& lines);

// The lines as requests of the manual's SYNOPSIS section.
std::string Roff(std::string_view program, const std::vector<SynopsisLine>& lines);

// A text as a man(7) argument: its hyphens as \-, which a reader may search.
std::string RoffText(std::string_view text);

}  // namespace synopsis

// The items of the rows given, each row's companions (under) nested in it.
template <typename Settings>
std::vector<SynopsisItem> SynopsisItems(std::span<const OptionRow<Settings>> rows,
                                        const std::vector<bool>& shown) {
  std::vector<SynopsisItem> items;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (!shown[i]) continue;
    SynopsisItem item{
        synopsis::SpellingOf(row.letter, row.also, row.name), std::string(row.value), {}};
    std::vector<SynopsisItem>* into = &items;
    if (!row.under.empty()) {
      for (std::size_t p = 0; p < i; ++p) {
        if (rows[p].name != row.under || !shown[p]) continue;
        // The parent is the last item made from a row of that name.
        std::string spelling = synopsis::SpellingOf(rows[p].letter, rows[p].also, rows[p].name);
        for (SynopsisItem& parent : items) {
          if (parent.spelling == spelling) into = &parent.inside;
        }
      }
    }
    into->push_back(std::move(item));
  }
  return items;
}

// The synopsis of a table: the first line with every option of its place
// and the operands; a line for each option that heads one, with the options
// that neither clash with it nor do nothing beside it; a line for each
// option that stands alone; and the last line's options as alternatives.
template <typename Settings>
std::vector<SynopsisLine> SynopsisOf(std::span<const OptionRow<Settings>> rows,
                                     ChoiceRules<Settings> rules = {},
                                     std::string_view operands = {}) {
  std::vector<SynopsisLine> lines;
  std::vector<bool> first(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    first[i] = rows[i].place == SynopsisPlace::kFirstLine;
  }
  lines.push_back({"", SynopsisItems(rows, first), std::string(operands), {}});
  SynopsisLine last;
  for (const auto& head : rows) {
    std::string spelling = synopsis::SpellingOf(head.letter, head.also, head.name);
    if (head.place == SynopsisPlace::kAlone) lines.push_back({spelling, {}, "", {}});
    if (head.place == SynopsisPlace::kLastLine)
      last.either.push_back("--" + std::string(head.name));
    if (head.place != SynopsisPlace::kOwnLine) continue;
    Settings settings{};
    if (head.choice.setting != 0 && rules.choose != nullptr) rules.choose(settings, head.choice);
    if (head.set != nullptr) static_cast<void>(head.set(settings, ""));
    std::vector<bool> with(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& row = rows[i];
      with[i] = first[i] && !rules.clash(head.choice, row.choice) &&
                (row.idle == nullptr || row.idle(settings) == nullptr);
    }
    lines.push_back({spelling, SynopsisItems(rows, with), "", {}});
  }
  if (!last.either.empty()) lines.push_back(std::move(last));
  return lines;
}
