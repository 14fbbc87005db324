// Captures what the lister's writers hand to the line sink.
#pragma once

#include <string>

#include "lister/linesink.h"
#include "lister/options.h"

inline std::string& CapturedOutput() {
  static std::string captured;
  return captured;
}

// Binds the sink to a fresh capture and puts the options back to their start
// values; the capture is unbound again at the end of the scope.
struct CaptureLines {
  CaptureLines() {
    CapturedOutput().clear();
    DelimitedMode = false;
    DateSeparator = '-';
    BindLineSink(
        [](const char* bytes, std::size_t count) { CapturedOutput().append(bytes, count); });
  }
  ~CaptureLines() {
    BindLineSink(nullptr);
    DateSeparator = '-';
  }
  const std::string& text() const { return CapturedOutput(); }
};
