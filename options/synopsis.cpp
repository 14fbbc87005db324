// The synopsis as the usage's text and as the manual's requests.
#include "options/synopsis.h"

#include "text/letters.h"

namespace synopsis {

namespace {

// Turns a list of SynopsisLine into either wrapped plain text for the usage or man(7) requests.
// TextLines renders each item whole through ItemText and then wraps, so a bracket group is never
// split between lines. Roff leaves line filling to the formatter and has ItemRoff append one or
// two requests per item to a shared list. Both walk the nested items recursively, so a qualifying
// option lands inside its parent's brackets.
constexpr std::size_t kWidth = 79;  // the widest line a console of 80 shows whole

// Built by appending: GCC 12 at -O3 warns falsely of an overlapping copy
// in the sum of a literal and a string.
std::string ItemText(const SynopsisItem& item) {
  std::string text = optiontable::Prefixed("[", item.spelling);
  if (!item.value.empty()) text.append(" ").append(item.value);
  for (const SynopsisItem& inner : item.inside) text.append(" ").append(ItemText(inner));
  return text.append("]");
}

// The requests of one item; the brackets that close it go on its last.
void ItemRoff(const SynopsisItem& item, std::vector<std::string>& requests) {
  if (item.value.empty()) {
    requests.push_back(optiontable::Prefixed(".RB [ ", RoffText(item.spelling)));
  } else {
    requests.push_back(optiontable::Prefixed(".RB [ ", RoffText(item.spelling)));
    requests.push_back(optiontable::Prefixed(".IR ", LowerLetters(item.value)));
  }
  for (const SynopsisItem& inner : item.inside) ItemRoff(inner, requests);
  // This call has pushed at least one request, so back() exists. After inner items it is the last
  // one's: ".RB [ /x ]" becomes ".RB [ /x ]]". The brackets must stay one argument, because .RB
  // changes font with each argument.
  std::string& closing = requests.back();
  closing += closing.back() == ']' ? "]" : " ]";
}

}  // namespace

std::string SpellingOf(std::string_view letter, std::span<const std::string_view> also,
                       std::string_view name) {
  // The letter and the name come without their prefix, while an entry of also already carries its
  // slash and is returned unchanged.
  if (!letter.empty()) return optiontable::Prefixed("/", letter);
  for (std::string_view spelling : also) {
    if (!spelling.empty() && spelling[0] == '/') return std::string(spelling);
  }
  return optiontable::Prefixed("--", name);
}

std::vector<std::string> TextLines(std::string_view program,
                                   const std::vector<SynopsisLine>& lines) {
  std::vector<std::string> text;
  const std::string usage = "Usage: ";
  // Wrapped words line up under the first word after the program: for a name of 3 letters, 7 + 3 +
  // 1 = 11 blanks.
  const std::string indent(usage.size() + program.size() + 1, ' ');
  for (const SynopsisLine& line : lines) {
    std::string out =
        (text.empty() ? usage : std::string(usage.size(), ' ')) + std::string(program);
    if (!line.head.empty()) out.append(" ").append(line.head);
    std::vector<std::string> words;
    for (const SynopsisItem& item : line.items) words.push_back(ItemText(item));
    if (!line.operands.empty()) words.push_back(line.operands);
    // The alternatives are joined into a single word, so they wrap together.
    std::string either;
    for (const std::string& option : line.either) either += (either.empty() ? "" : " | ") + option;
    if (!either.empty()) words.push_back(either);
    bool begun = false;
    for (const std::string& word : words) {
      // With 70 characters in out, a word of 8 still fits (79) and one of 9 wraps. The first word
      // stays beside the program however long it is, so no line holds the program alone.
      if (begun && out.size() + 1 + word.size() > kWidth) {
        text.push_back(out);
        out = indent + word;
        continue;
      }
      out.append(" ").append(word);
      begun = true;
    }
    text.push_back(out);
  }
  return text;
}

std::string Roff(std::string_view program, const std::vector<SynopsisLine>& lines) {
  std::vector<std::string> requests;
  for (const SynopsisLine& line : lines) {
    // Without the break the formatter would fill two synopsis lines into one.
    if (!requests.empty()) requests.push_back(".br");
    std::string head = optiontable::Prefixed(".B ", program);
    if (!line.head.empty()) head.append(" ").append(RoffText(line.head));
    requests.push_back(head);
    for (const SynopsisItem& item : line.items) ItemRoff(item, requests);
    if (!line.operands.empty()) {
      // COLUMN... : at least one, in italics.
      std::string word = line.operands;
      // "COLUMN..." gives ".I column" and then ".RI [ column ...]"; a bare "..." is kept as an
      // ordinary word.
      bool many = word.size() > 3 && word.compare(word.size() - 3, 3, "...") == 0;
      if (many) word.resize(word.size() - 3);
      requests.push_back(optiontable::Prefixed(".I ", LowerLetters(word)));
      if (many)
        requests.push_back(optiontable::Prefixed(".RI [ ", LowerLetters(word)).append(" ...]"));
    }
    if (!line.either.empty()) {
      std::string either = ".BR";
      for (std::size_t i = 0; i < line.either.size(); ++i) {
        // The quotes keep the blanks around the bar in one argument, which .BR sets in roman
        // between the bold options.
        either += (i == 0 ? " " : " \" | \" ") + RoffText(line.either[i]);
      }
      requests.push_back(either);
    }
  }
  std::string roff;
  for (const std::string& request : requests) roff += request + "\n";
  return roff;
}

std::string RoffText(std::string_view text) {
  std::string roff;
  for (char c : text) roff += c == '-' ? std::string("\\-") : std::string(1, c);
  return roff;
}

}  // namespace synopsis
