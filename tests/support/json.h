// A strict reader of one flat JSON object, written for the tests so that the
// JSON Lines export is checked by a reader of its own: RFC 8259 strings
// (escapes, valid UTF-8, no raw control characters), integers, true, false
// and null; no duplicate keys; nothing after the object.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Reads one line in a single pass from left to right. ParseJsonObject drives a Reader, whose index
// moves past each accepted piece, and collects the pairs in the order they stand. A failure in a
// key or value comes back as an empty optional and ends the whole parse. No step skips white
// space, so a space between tokens fails the line. Numbers stay as text, which leaves conversion
// to the caller.
struct JsonValue {
  enum class Kind { kString, kNumber, kTrue, kFalse, kNull } kind;
  std::string text;  // a string's decoded UTF-8, a number's digits
};

using JsonObject = std::vector<std::pair<std::string, JsonValue>>;

namespace jsonreader {

inline bool ValidUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    // C0 and C1 could only start overlong forms of ASCII, so they are refused below, as are stray
    // continuation bytes and F5 to FF.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
    } else if (c >= 0x80) {
      return false;
    }
    // The whole sequence must fit: with C3 as the last byte, i + 1 equals the size, and s[i + k]
    // is never read.
    if (i + extra >= s.size() && extra > 0) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    }
    i += extra + 1;
  }
  return true;
}

// Takes codes up to FFFF, the most that four hex digits give: E9 becomes C3 A9, and 20AC becomes
// E2 82 AC.
inline void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

struct Reader {
  const std::string& s;
  std::size_t i = 0;

  bool Literal(const char* word) {
    std::string w(word);
    // compare stops at the end of the line, so a short rest just differs. Since i moves only on a
    // match, Value can try several words in turn.
    if (s.compare(i, w.size(), w) != 0) return false;
    i += w.size();
    return true;
  }

  std::optional<std::string> String() {
    if (i >= s.size() || s[i] != '"') return std::nullopt;
    ++i;
    std::string out;
    while (i < s.size() && s[i] != '"') {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c < 0x20) return std::nullopt;
      if (c != '\\') {
        out += s[i++];
        continue;
      }
      if (++i >= s.size()) return std::nullopt;
      char e = s[i++];
      // The two strings pair up by position: n is at index 5, and meant[5] is a line feed.
      const std::string simple = "\"\\/bfnrt";
      const std::string meant = "\"\\/\b\f\n\r\t";
      if (std::size_t k = simple.find(e); k != std::string::npos) {
        out += meant[k];
      } else if (e == 'u' && i + 4 <= s.size()) {
        unsigned code = 0;
        for (int k2 = 0; k2 < 4; ++k2) {
          char h = s[i++];
          code <<= 4;
          if (h >= '0' && h <= '9')
            code |= static_cast<unsigned>(h - '0');
          else if (h >= 'a' && h <= 'f')
            code |= static_cast<unsigned>(h - 'a' + 10);
          else if (h >= 'A' && h <= 'F')
            code |= static_cast<unsigned>(h - 'A' + 10);
          else
            return std::nullopt;
        }
        AppendUtf8(out, code);
      } else {
        return std::nullopt;
      }
    }
    if (i >= s.size()) return std::nullopt;
    ++i;
    if (!ValidUtf8(out)) return std::nullopt;
    return out;
  }

  std::optional<JsonValue> Value() {
    if (i >= s.size()) return std::nullopt;
    if (s[i] == '"') {
      auto text = String();
      if (!text) return std::nullopt;
      return JsonValue{JsonValue::Kind::kString, *text};
    }
    if (Literal("true")) return JsonValue{JsonValue::Kind::kTrue, "true"};
    if (Literal("false")) return JsonValue{JsonValue::Kind::kFalse, "false"};
    if (Literal("null")) return JsonValue{JsonValue::Kind::kNull, "null"};
    std::size_t start = i;
    if (s[i] == '-') ++i;
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
    // A leading zero may not be followed by a digit: 0 and -0 pass, 01 and -01 fail. In 1.5
    // reading stops at the point, which ParseJsonObject refuses.
    if (s[i] == '0' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') return std::nullopt;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return JsonValue{JsonValue::Kind::kNumber, s.substr(start, i - start)};
  }
};

}  // namespace jsonreader

// One line of JSON Lines (without its LF): the object's members in order, or
// nothing when the line is not one well-formed flat object.
inline std::optional<JsonObject> ParseJsonObject(const std::string& line) {
  jsonreader::Reader r{line};
  JsonObject object;
  if (!r.Literal("{")) return std::nullopt;
  if (r.Literal("}")) return r.i == line.size() ? std::optional<JsonObject>(object) : std::nullopt;
  for (;;) {
    auto key = r.String();
    if (!key || !r.Literal(":")) return std::nullopt;
    for (const auto& member : object) {
      if (member.first == *key) return std::nullopt;
    }
    auto value = r.Value();
    if (!value) return std::nullopt;
    object.emplace_back(*key, *value);
    if (r.Literal("}")) break;
    // A comma must be followed by another key, so one before the closing brace fails in String.
    if (!r.Literal(",")) return std::nullopt;
  }
  if (r.i != line.size()) return std::nullopt;
  return object;
}
