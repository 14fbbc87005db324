// The names nearest to one a user mistyped, for the hint after a refusal or
// a warning: pickcol's column names, both programs' options.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "text/letters.h"

// Edits from one text to the other: a character put in, left out or
// changed, or two neighbouring characters swapped, each one edit (the
// optimal string alignment distance), letters compared without regard to
// case. A swap counts as one because it is the commonest slip of a typist:
// --cvs is one edit from --csv, not two.
inline std::size_t EditDistance(std::string_view a, std::string_view b) {
  auto same = [](char x, char y) { return SameLetters(x, y); };
  const std::size_t width = b.size() + 1;
  // Three rows of the table: two rows back, the last, and this one.
  std::vector<std::size_t> rows(3 * width);
  auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return rows[(i % 3) * width + j]; };
  for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    at(i, 0) = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = same(a[i - 1], b[j - 1]) ? 0 : 1;
      std::size_t best = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) {
        best = std::min(best, at(i - 2, j - 2) + 1);
      }
      at(i, j) = best;
    }
  }
  return at(a.size(), b.size());
}

// The candidates nearest to the word: those that begin with it, else those
// fewest edits away, at most a third of the word's length (and at least one)
// away, else those that begin as it does for four characters or more; at
// most three, in the candidates' order.
template <typename Names>
std::vector<std::string> NearestNames(std::string_view word, const Names& candidates) {
  std::vector<std::string> nearest;
  auto lower = [](std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = LowerLetter(c);
    return folded;
  };
  std::string folded = lower(word);
  for (const auto& name : candidates) {
    if (!folded.empty() && nearest.size() < 3 && lower(name).rfind(folded, 0) == 0) {
      nearest.emplace_back(name);
    }
  }
  if (!nearest.empty()) return nearest;
  std::size_t best = std::max<std::size_t>(1, word.size() / 3);
  for (const auto& name : candidates) {
    // Texts of lengths this far apart are at least that many edits apart.
    const std::size_t length = std::string_view(name).size();
    if ((word.size() > length ? word.size() - length : length - word.size()) > best) continue;
    std::size_t distance = EditDistance(word, name);
    if (distance < best) nearest.clear();
    if (distance <= best && nearest.size() < 3) {
      best = distance;
      nearest.emplace_back(name);
    }
  }
  if (!nearest.empty()) return nearest;
  std::size_t longest = 3;
  for (const auto& name : candidates) {
    std::string folded = lower(name);
    std::size_t common = 0;
    while (common < folded.size() && common < word.size() &&
           folded[common] == LowerLetter(word[common])) {
      ++common;
    }
    if (common > longest) nearest.clear(), longest = common;
    if (common == longest && common > 3 && nearest.size() < 3) nearest.emplace_back(name);
  }
  return nearest;
}

// "a", "a or b", "a, b or c"; with "and" in place of "or" for AllOf.
inline std::string Listed(const std::vector<std::string>& names, const char* last) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? last : ", ";
    text += names[i];
  }
  return text;
}
inline std::string OneOf(const std::vector<std::string>& names) {
  return Listed(names, " or ");
}
inline std::string AllOf(const std::vector<std::string>& names) {
  return Listed(names, " and ");
}
