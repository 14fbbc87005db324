// The names nearest to one a user mistyped, for the hint after a refusal or
// a warning: pickcol's column names, both programs' options.
#pragma once

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "text/letters.h"

// Edits from one text to the other: a character put in, left out or
// changed, or two neighbouring characters swapped, each one edit (the
// optimal string alignment distance), letters compared without regard to
// case. A swap counts as one because it is the commonest slip of a typist:
// --cvs is one edit from --csv, not two. Past the limit the count stops:
// any distance above it comes back as limit + 1.
inline std::size_t EditDistance(std::string_view a, std::string_view b,
                                std::size_t limit = std::numeric_limits<std::size_t>::max() - 1) {
  // Both texts folded first, and three rows of the table (two rows back,
  // the last, and this one), on the stack for the names of options and
  // columns, which are short.
  constexpr std::size_t kShort = 48;
  char foldedOnStack[2 * kShort];
  std::size_t rowsOnStack[3 * (kShort + 1)];
  std::string foldedOnHeap;
  std::vector<std::size_t> rowsOnHeap;
  char* x = foldedOnStack;
  std::size_t* rows = rowsOnStack;
  if (a.size() > kShort || b.size() > kShort) {
    foldedOnHeap.resize(a.size() + b.size());
    x = foldedOnHeap.data();
    rowsOnHeap.resize(3 * (b.size() + 1));
    rows = rowsOnHeap.data();
  }
  char* y = x + a.size();
  for (std::size_t i = 0; i < a.size(); ++i) x[i] = LowerLetter(a[i]);
  for (std::size_t j = 0; j < b.size(); ++j) y[j] = LowerLetter(b[j]);
  const std::size_t width = b.size() + 1;
  auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return rows[(i % 3) * width + j]; };
  for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
  std::size_t lastLeast = 0;  // the least of the row before
  for (std::size_t i = 1; i <= a.size(); ++i) {
    at(i, 0) = i;
    std::size_t least = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = x[i - 1] == y[j - 1] ? 0 : 1;
      std::size_t best = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) {
        best = std::min(best, at(i - 2, j - 2) + 1);
      }
      at(i, j) = best;
      least = std::min(least, best);
    }
    // Every later entry is one of these two rows' plus something: once both
    // are past the limit, so is the distance.
    if (least > limit && lastLeast > limit) return limit + 1;
    lastLeast = least;
  }
  return std::min(at(a.size(), b.size()), limit + 1);
}

// How many characters the texts begin with alike, letters without regard
// to case.
inline std::size_t CommonStart(std::string_view a, std::string_view b) {
  std::size_t common = 0;
  while (common < a.size() && common < b.size() && SameLetters(a[common], b[common])) ++common;
  return common;
}

// The candidates nearest to the word: those that begin with it, else those
// fewest edits away, at most a third of the word's length (and at least one)
// away, else those that begin as it does for four characters or more; at
// most three, in the candidates' order.
template <typename Names>
std::vector<std::string> NearestNames(std::string_view word, const Names& candidates) {
  std::vector<std::string> nearest;
  for (const auto& candidate : candidates) {
    const std::string_view name(candidate);
    if (!word.empty() && nearest.size() < 3 && CommonStart(name, word) == word.size()) {
      nearest.emplace_back(name);
    }
  }
  if (!nearest.empty()) return nearest;
  std::size_t best = std::max<std::size_t>(1, word.size() / 3);
  for (const auto& candidate : candidates) {
    const std::string_view name(candidate);
    // Texts of lengths this far apart are at least that many edits apart.
    if ((word.size() > name.size() ? word.size() - name.size() : name.size() - word.size()) > best)
      continue;
    std::size_t distance = EditDistance(word, name, best);
    if (distance < best) nearest.clear();
    if (distance <= best && nearest.size() < 3) {
      best = distance;
      nearest.emplace_back(name);
    }
  }
  if (!nearest.empty()) return nearest;
  std::size_t longest = 3;
  for (const auto& candidate : candidates) {
    const std::string_view name(candidate);
    std::size_t common = CommonStart(name, word);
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
