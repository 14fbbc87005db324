// The names nearest to one a user mistyped, for the hint after a refusal or
// a warning: pickcol's column names, userlist's options.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

// Edits (a character put in, left out or changed) from one text to the
// other, letters compared without regard to case.
inline std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                  std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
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
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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
           folded[common] == lower(word.substr(common, 1))[0]) {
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
