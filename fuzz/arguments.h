// Command lines drawn from a program's own option table, for the
// whole-program fuzz targets: every spelling of every row (long, slash, in
// upper case, the row's others), with values good and bad, joined or apart,
// beside mistyped options and words of the input's own; so that every
// option added to a table is fuzzed without a word here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options/optiontable.h"

// The bytes of the input that a command line is drawn from.
struct ArgumentSource {
  const std::uint8_t* choices;  // two bytes an argument
  int count;
  std::vector<std::string> words;  // free words of the input
};

// Values an option may be given: the names the programs know and their
// near misses, numbers at their edges, and nothing.
inline constexpr std::string_view kSomeValues[] = {
    "",
    "0",
    "1",
    "5",
    "-1",
    "86400",
    "99999999999",
    "437",
    "850",
    "852",
    "865",
    "866",
    "1252",
    "utf-8",
    "UTF8",
    "cp437",
    "auto",
    "users",
    "select",
    "a b",
    "Users_2",
    "name",
    "NAME,alias",
    "name,name",
    "calls,",
    ",",
    "calls,downloads,dlcount",
    "nosuch",
    "-",
    "DATA/USER.QRD",
    "USER.QRD",
    "/nowhere/USER.QRD",
    "CONFIG.QRD",
    "DATA",
    "Tom's BBS",
    // Questions, orders and templates, well and badly made.
    "calls > 5",
    "laston < today - 365 and not (name ~ 'A*')",
    "laston is null or help = 'Novice' or nosubprompt = true",
    "lasttime >= 12:30 and firston <= 1996-02-29",
    "name = 'x",
    "(calls > -1",
    "calls is null",
    "nmae ~ '*'",
    "-calls,name",
    "laston,-lasttime,alias",
    "{#:>3}. {name:25} {calls:>6} {laston}",
    "{nmae}",
    "{{}} {name:0}",
    "1996-02-14",
    "1996-02-30",
};

namespace fuzzarguments {

inline std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// One spelling of the row, picked by the byte: --name, /name, /NAME,
// -name, /l, /L, then the row's others; only the one picked is made.
template <typename Settings>
std::string Spelling(const OptionRow<Settings>& row, std::uint8_t pick) {
  const std::size_t named = row.name.empty() ? 0 : 4;
  const std::size_t lettered = row.letter.empty() ? 0 : 2;
  const std::size_t count = named + lettered + row.also.size();
  if (count == 0) return "--";
  const std::size_t k = pick % count;
  std::string form;
  if (k < named) {
    const std::string name(row.name);
    form = k == 0 ? "--" + name : k == 1 ? "/" + name : k == 2 ? "/" + Upper(name) : "-" + name;
  } else if (k < named + lettered) {
    const std::string letter(row.letter);
    form = k == named ? "/" + letter : "/" + Upper(letter);
  } else {
    form = std::string(row.also[k - named - lettered]);
  }
  // One letter changed now and then: the mistyped options.
  if (pick >= 0xF0 && form.size() > 2) form[form.size() - 1 - (pick & 1)] ^= 0x01;
  return form;
}

}  // namespace fuzzarguments

// The command line: argv[0], then an argument (and perhaps its value) for
// each pair of choice bytes: the first picks a row or a free word, the
// second the spelling and the value.
template <typename Settings>
std::vector<std::string> DrawArguments(std::span<const OptionRow<Settings>> rows,
                                       const ArgumentSource& source, std::string program) {
  std::vector<std::string> args{std::move(program)};
  for (int i = 0; i < source.count; ++i) {
    const std::uint8_t which = source.choices[2 * i];
    const std::uint8_t how = source.choices[2 * i + 1];
    if (which >= 0xE0 && !source.words.empty()) {
      args.push_back(source.words[which % source.words.size()]);
      continue;
    }
    const auto& row = rows[which % rows.size()];
    std::string spelling = fuzzarguments::Spelling(row, how);
    std::string value(kSomeValues[(how >> 3) % std::size(kSomeValues)]);
    if (!source.words.empty() && (how & 0x04) != 0) value = source.words[how % source.words.size()];
    if (row.value.empty() && (how & 0x03) != 3) {
      args.push_back(spelling);
    } else if ((how & 0x03) == 0) {
      args.push_back(spelling + "=" + value);
    } else if ((how & 0x03) == 1 || (how & 0x03) == 3) {
      args.push_back(spelling);
      args.push_back(value);
    } else {
      args.push_back(spelling);  // the value left out
    }
  }
  return args;
}

// Splits the input's free words, separated by NUL.
inline std::vector<std::string> FreeWords(const std::uint8_t* bytes, std::size_t size) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(bytes[i]);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// An argv of the strings, as main gets it.
inline std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}
