// The report of a check, for people (one finding a line, in a stable form,
// then a summary and the verdict) and as JSON for scripts.
#pragma once

#include <string>

#include "userfile/check.h"

// The lines of the report, each ended by CR LF.
[[nodiscard]] std::string CheckReportText(const CheckReport& report);

// The report as one JSON object and its LF, in UTF-8.
[[nodiscard]] std::string CheckReportJson(const CheckReport& report);
