// A line a user from a template (--format): {COLUMN} for a column's value as
// JSON Lines give it, {COLUMN:W} and {COLUMN:>W} aligned in W characters (a
// longer text cut to them; a number, date or time never cut),
// {#} for the user's number in the output, {{ and }} for braces.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/sink.h"
#include "text/codepages.h"

struct TemplatePart {
  std::string literal;       // text as it stands, before the field
  std::int16_t column = -1;  // the field's column; -1: the user's number; -2: no field
  std::uint16_t width = 0;   // 0: the value as it is
  bool right = false;        // aligned right in its width
};

// What is wrong with a template: where (its byte, from 0), and why.
struct TemplateFault {
  std::size_t at = 0;
  std::string why;
};

[[nodiscard]] std::optional<TemplateFault> ReadTemplate(std::string_view text,
                                                        std::vector<TemplatePart>* parts);

// The sink of the template's lines, UTF-8, each ending as the host's text
// files do; a control byte of a text as its visible PC glyph, so that no
// value splits a line or acts on a terminal.
[[nodiscard]] std::unique_ptr<RecordSink> MakeTemplateSink(const std::vector<TemplatePart>& parts,
                                                           Output& output, CodePage page);
