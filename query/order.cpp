// The sort and sharing keys of records.
#include "query/order.h"

#include "options/nearest.h"
#include "query/where.h"
#include "text/letters.h"
#include "userfile/schema.h"

namespace {

void AddNumber(std::string& key, std::int64_t value) {
  const std::uint64_t flipped = static_cast<std::uint64_t>(value) ^ (std::uint64_t{1} << 63);
  for (int shift = 56; shift >= 0; shift -= 8) key += static_cast<char>(flipped >> shift);
}

// Each character as two bytes of its code point and one (the code pages'
// characters all lie below U+FFFF), then two zeros: a text sorts before
// every longer text it begins.
void AddCharacters(std::string& key, std::u32string_view text) {
  for (char32_t c : text) {
    const std::uint32_t shifted = static_cast<std::uint32_t>(c) + 1;
    key += static_cast<char>(shifted >> 8);
    key += static_cast<char>(shifted);
  }
  key.append(2, '\0');
}

}  // namespace

std::string ReadOrderColumns(std::string_view list, bool directions,
                             std::vector<OrderColumn>* columns) {
  columns->clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    std::string_view item =
        list.substr(start, comma == std::string_view::npos ? list.npos : comma - start);
    OrderColumn column;
    if (directions && !item.empty() && item[0] == '-') {
      column.descending = true;
      item.remove_prefix(1);
    }
    if (item.empty()) return "a column name is missing between its commas";
    const std::string name = LowerLetters(item);
    bool found = false;
    for (std::size_t c = 0; c < kColumnCount; ++c) {
      if (kColumns[c].name == name) {
        column.column = static_cast<std::uint8_t>(c);
        found = true;
      }
    }
    if (!found) {
      std::vector<std::string> names;
      for (const Column& each : kColumns) names.emplace_back(each.name);
      std::vector<std::string> nearest = NearestNames(name, names);
      std::string why = "no column is named \"" + std::string(item) + "\"";
      return nearest.empty() ? why : why + " (the nearest: " + OneOf(nearest) + ")";
    }
    for (const OrderColumn& before : *columns) {
      if (before.column == column.column) return "\"" + name + "\" is named twice";
    }
    columns->push_back(column);
    if (comma == std::string_view::npos) return "";
    start = comma + 1;
  }
}

void AddSortKey(std::string& key, const UserRecord& record, const std::vector<OrderColumn>& columns,
                CodePage page) {
  ColumnScratch scratch;
  for (const OrderColumn& order : columns) {
    const Column& c = kColumns[order.column];
    const std::size_t from = key.size();
    const ColumnValue value = ValueOfColumn(record, c, page, scratch);
    key += value.null ? '\0' : '\1';
    if (!value.null) {
      if (HoldsTexts(c)) {
        AddCharacters(key, value.text);
      } else {
        AddNumber(key, value.number);
      }
    }
    if (order.descending) {
      for (std::size_t i = from; i < key.size(); ++i) key[i] = static_cast<char>(~key[i]);
    }
  }
}

bool AddSharedKey(std::string& key, const UserRecord& record,
                  const std::vector<OrderColumn>& columns, CodePage page) {
  ColumnScratch scratch;
  for (const OrderColumn& order : columns) {
    const Column& c = kColumns[order.column];
    const ColumnValue value = ValueOfColumn(record, c, page, scratch);
    if (value.null) return false;
    if (!HoldsTexts(c)) {
      AddNumber(key, value.number);
      continue;
    }
    std::u32string_view text = value.text;
    while (!text.empty() && text.front() == U' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == U' ') text.remove_suffix(1);
    std::u32string folded(text);
    for (char32_t& ch : folded) ch = FoldedCase(ch);
    AddCharacters(key, folded);
  }
  return true;
}
