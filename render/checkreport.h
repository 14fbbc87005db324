// The report of a check, for people (one finding a line, in a stable form,
// then a summary and the verdict) and as JSON for scripts.
#pragma once

#include <string>

#include "output/output.h"
#include "userfile/check.h"

// The lines of the report, each ended by CR LF.
[[nodiscard]] std::string CheckReportText(const CheckReport& report);

// The report as one JSON object and its LF, in UTF-8.
[[nodiscard]] std::string CheckReportJson(const CheckReport& report);

// Where a check's report goes: as text for people, or as JSON for scripts.
struct ReportSink {
  virtual ~ReportSink() = default;
  virtual HostError Put(const CheckReport& report) = 0;
};

// The text report, UTF-8; or, at a terminal whose locale is not UTF-8, in
// the locale's characters (TextInLocale).
struct TextReportSink final : ReportSink {
  TextReportSink(Output& output, bool inLocale) : output(output), inLocale(inLocale) {}
  HostError Put(const CheckReport& report) override;
  Output& output;
  bool inLocale;
};

struct JsonReportSink final : ReportSink {
  explicit JsonReportSink(Output& output) : output(output) {}
  HostError Put(const CheckReport& report) override;
  Output& output;
};
