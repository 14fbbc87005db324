// A strict RFC 4180 reader of one delimited line, written for the tests so
// that the export is checked by an independent reader.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CsvField {
  std::string text;
  bool quoted;
};

// Splits one line (without its CR LF) into fields. Returns nothing when the
// line is not well formed: a quote inside a bare field, a quoted field not
// followed by a comma or the end, or a quote left open.
inline std::optional<std::vector<CsvField>> ParseCsvLine(const std::string& line) {
  std::vector<CsvField> fields;
  std::size_t i = 0;
  for (;;) {
    CsvField field{"", false};
    if (i < line.size() && line[i] == '"') {
      field.quoted = true;
      ++i;
      for (;;) {
        if (i >= line.size()) return std::nullopt;
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field.text += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field.text += line[i++];
      }
      if (i < line.size() && line[i] != ',') return std::nullopt;
    } else {
      while (i < line.size() && line[i] != ',') {
        if (line[i] == '"') return std::nullopt;
        field.text += line[i++];
      }
    }
    fields.push_back(field);
    if (i >= line.size()) return fields;
    ++i;  // the comma
  }
}
