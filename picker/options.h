// pickcol's options: one table of the same form as userlist's. Every other
// argument is a column name; one that is none is a bad argument.
#pragma once

#include <span>

#include "options/optiontable.h"
#include "options/synopsis.h"
#include "text/forms.h"

struct PickOptions {
  bool list = false;  // the column names, when it stands alone
  Encoding encoding = Encoding::kAuto;
  CodePage codePage = CodePage::k437;  // of the lines' texts, as they are decoded
  bool help = false;
  bool version = false;
};

[[nodiscard]] std::span<const OptionRow<PickOptions>> PickOptionTable();

// The row of /list, which is no column and counts as a bad argument beside
// column names.
inline constexpr std::size_t kListRow = 0;

// What stands after the options: one column name or more.
inline constexpr std::string_view kColumnOperands = "COLUMN...";

// The synopsis the table makes: the cut's line, /list's, the help's.
[[nodiscard]] std::vector<SynopsisLine> PickSynopsis();

[[nodiscard]] ParsedArguments<PickOptions> ParsePickArguments(int argc, const char* const* argv);
