// The orders a listing can write its users in, beside the tree's or the
// file's: by the values of columns (--sort), or grouped by the values they
// share (--duplicates). Each user gets a key of bytes that compares as the
// order asks (memcmp), built once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/codepages.h"
#include "userfile/userrecord.h"

// A column of a key, and its direction.
struct OrderColumn {
  std::uint8_t column = 0;
  bool descending = false;
};

// A list of columns as --columns reads them (ReadColumnList); for --sort
// each may be led by - for descending. False where the list has a fault,
// which ReadColumnList tells of the list without its directions.
[[nodiscard]] bool ReadOrderColumns(std::string_view list, bool directions,
                                    std::vector<OrderColumn>* columns);
[[nodiscard]] std::string WithoutDirections(std::string_view list);

// The sort key of a record: nulls first ascending and last descending,
// numbers, days and times by value, texts by their decoded characters.
void AddSortKey(std::string& key, const UserRecord& record, const std::vector<OrderColumn>& columns,
                CodePage page);

// The key of the values a record shares with another: texts without
// regard to case or to spaces at either end. False where a value is null,
// which is shared with no one.
[[nodiscard]] bool AddSharedKey(std::string& key, const UserRecord& record,
                                const std::vector<OrderColumn>& columns, CodePage page);
