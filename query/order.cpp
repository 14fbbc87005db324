// The sort and sharing keys of records.
#include "query/order.h"

#include "query/where.h"
#include "text/letters.h"
#include "userfile/schema.h"

namespace {

void AddNumber(std::string& key, std::int64_t value) {
  // Flipping the sign bit makes signed order the order of unsigned bytes: -1 becomes 7F FF ... and
  // 0 becomes 80 00 ..., so memcmp puts -1 first. The high byte must go out first for this.
  const std::uint64_t flipped = static_cast<std::uint64_t>(value) ^ (std::uint64_t{1} << 63);
  for (int shift = 56; shift >= 0; shift -= 8) key += static_cast<char>(flipped >> shift);
}

// Each character as two bytes of its code point and one (the code pages'
// characters all lie below U+FFFF), then two zeros: a text sorts before
// every longer text it begins.
void AddCharacters(std::string& key, std::u32string_view text) {
  for (char32_t c : text) {
    // Adding one keeps U+0000 from looking like the two closing zeros; A (0x41) goes in as 00 42.
    const std::uint32_t shifted = static_cast<std::uint32_t>(c) + 1;
    key += static_cast<char>(shifted >> 8);
    key += static_cast<char>(shifted);
  }
  key.append(2, '\0');
}

}  // namespace

std::string WithoutDirections(std::string_view list) {
  std::string names;
  bool itemStart = true;
  for (char c : list) {
    // One dash is dropped, and only right at an item's start: "-a,--b" gives "a,-b".
    if (!(itemStart && c == '-')) names += c;
    itemStart = c == ',';
  }
  return names;
}

bool ReadOrderColumns(std::string_view list, bool directions, std::vector<OrderColumn>* columns) {
  const std::string names = directions ? WithoutDirections(list) : std::string(list);
  const ColumnList read = ReadColumnList(names);
  // On a fault the caller's columns are left as they were.
  if (read.fault != ColumnListFault::kNone) return false;
  columns->clear();
  // Every column in the schema's order is the list that reads as all of them.
  const std::size_t count = read.choice.All() ? kColumnCount : read.choice.count;
  for (std::size_t i = 0; i < count; ++i) {
    const auto index = read.choice.All() ? static_cast<std::uint8_t>(i) : read.choice.index[i];
    columns->push_back(OrderColumn{index, false});
  }
  if (!directions) return true;
  // The names were read without dashes, so the original list is walked again, counting commas: in
  // "a,-b" the dash is met at item 1. This relies on columns holding one entry per item, in list
  // order.
  std::size_t item = 0;
  bool itemStart = true;
  for (char c : list) {
    if (itemStart && c == '-') (*columns)[item].descending = true;
    itemStart = c == ',';
    item += c == ',';
  }
  return true;
}

void AddSortKey(std::string& key, const UserRecord& record, const std::vector<OrderColumn>& columns,
                CodePage page) {
  ColumnScratch scratch;
  for (const OrderColumn& order : columns) {
    const Column& c = kColumns[order.column];
    const std::size_t from = key.size();
    const ColumnValue value = ValueOfColumn(record, c, page, scratch);
    // A null is the single byte 0, below the 1 that leads a value.
    key += value.null ? '\0' : '\1';
    if (!value.null) {
      if (HoldsTexts(c)) {
        AddCharacters(key, value.text);
      } else {
        AddNumber(key, value.number);
      }
    }
    if (order.descending) {
      // Only this column's bytes are inverted, its marker too: null becomes FF and a value's
      // marker FE, so nulls come last.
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
    // Earlier columns may already be in the key by now, so a key is usable only after true.
    if (value.null) return false;
    if (!HoldsTexts(c)) {
      AddNumber(key, value.number);
      continue;
    }
    // Only outer spaces go; a text of nothing but spaces gives the same key as an empty one.
    std::u32string_view text = value.text;
    while (!text.empty() && text.front() == U' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == U' ') text.remove_suffix(1);
    std::u32string folded(text);
    for (char32_t& ch : folded) ch = FoldedCase(ch);
    AddCharacters(key, folded);
  }
  return true;
}
