// The formats a listing writes, one row each: the option that asks for it,
// what it takes of the other options, and the sinks that write it. A new
// format is its sink's files, one row of this table and its build line.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "lister/options.h"
#include "options/optiontable.h"
#include "output/output.h"

struct RecordSink;
struct ReportSink;
struct RunOutcome;

struct FormatRow {
  // The option that asks for it, without its choice and its setting, which
  // the table adds; no name: the format of no option.
  OptionRow<ListOptions> option;
  // The options that qualify it (the CSV's --bom), listed after it.
  std::span<const OptionRow<ListOptions>> companions = {};
  bool dosLines;  // the DOS lines: a legend and the dates' separator apply
  bool ownText;   // UTF-8 of its own wherever it goes, not the BBS's text
  bool columns;   // --columns picks its columns
  // The sink of its lines, and of a check's report in it (none: a check
  // cannot be written in it).
  std::unique_ptr<RecordSink> (*makeSink)(const ListOptions& options, Output& output,
                                          RunOutcome& outcome);
  std::unique_ptr<ReportSink> (*makeReportSink)(const ListOptions& options, Output& output);
};

// Why an option of the lines' form does nothing beside --count.
inline constexpr const char* kCountWritesNoLines =
    "--count writes how many users there are, not their lines";

[[nodiscard]] std::span<const FormatRow> FormatTable();
[[nodiscard]] const FormatRow& FormatRowOf(Format format);
// Whether the format chosen is the one its option names so (csv).
[[nodiscard]] bool FormatChosen(const ListOptions& options, std::string_view name);

// Whether two choices of the option table cannot both take effect: two
// formats, two passes, or a check with a format it has no report in.
[[nodiscard]] bool ListChoicesClash(Choice a, Choice b);
