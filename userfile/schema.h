// The one statement of the 38 columns that every output of a user record
// shows: for each, its name, the field it shows and how, its width in the
// fixed-column line and its place in the legend. Every writer, pickcol's
// column positions, the fuzz targets and the benchmarks fold over this
// table; nothing else names a column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/letters.h"
#include "userfile/codes.h"
#include "userfile/userrecord.h"

inline constexpr int kColumnCount = 38;
inline constexpr int kFixedLineWidth = 342;  // characters before CR LF
inline constexpr std::size_t kMaxColumnName = 12;

// How a column's field is stored and shown.
enum class ColumnKind : std::uint8_t {
  kText,    // a length-prefixed text
  kDate,    // a RecordDate: year, month, day bytes
  kTime,    // a RecordTime: hour, minute bytes
  kNumber,  // an integer of 1, 2 or 4 bytes, signed or not
  kFlags,   // a FlagSet, shown as the letters A to X
  kSwitch,  // a boolean byte, shown as one letter when on
  kLetter,  // a code byte, shown as the letter of its value
  kName,    // a code byte, shown as the name of its value
};

struct Column {
  std::string_view name;  // lower case: pickcol's name of the column and its JSON key
  ColumnKind kind;
  std::uint16_t offset;  // of the field in the user record
  // The field's bytes in the record: a number's 4 and 2 are signed, 1 is
  // not, as every number of the record is; a text's are its length byte and
  // its most characters.
  std::uint8_t bytes = 0;
  std::string_view letters = {};                 // a switch's letter; a code's letters of 0, 1, 2
  std::span<const std::string_view> names = {};  // a named code's names of 0, 1, ...
  std::uint8_t width = 0;                        // in the fixed-column line
  // The fixed-column line puts no space after it: it and the next column
  // stand side by side.
  bool joined = false;
  // The delimited line keeps the space after its letter, as the fixed line
  // has it.
  bool spacedInDelimited = false;
  std::string_view label = {};  // the legend's label over it, if it has one of its own
  std::uint16_t pointer = 0;    // where the legend points into it (0: nowhere)
  std::uint8_t maxLength = 0;   // a text's most characters

  constexpr Column Labelled(std::string_view text, std::uint16_t at) const {
    Column c = *this;
    c.label = text;
    c.pointer = at;
    return c;
  }
  constexpr Column PointedAt(std::uint16_t at) const {
    Column c = *this;
    c.pointer = at;
    return c;
  }
  constexpr Column Joined() const {
    Column c = *this;
    c.joined = true;
    return c;
  }
  constexpr Column SpacedInDelimited() const {
    Column c = *this;
    c.spacedInDelimited = true;
    return c;
  }
};

constexpr Column TextColumn(std::string_view name, TextField f) {
  Column c{name, ColumnKind::kText, f.offset, static_cast<std::uint8_t>(f.max + 1), {}, {}, f.max};
  c.maxLength = f.max;
  return c;
}
constexpr Column DateColumn(std::string_view name, DateField f) {
  return Column{name, ColumnKind::kDate, f.offset, 3, {}, {}, 8};
}
constexpr Column TimeColumn(std::string_view name, TimeField f) {
  return Column{name, ColumnKind::kTime, f.offset, 2, {}, {}, 5};
}
constexpr Column NumberColumn(std::string_view name, Int32Field f, std::uint8_t width) {
  return Column{name, ColumnKind::kNumber, f.offset, 4, {}, {}, width};
}
constexpr Column NumberColumn(std::string_view name, Int16Field f, std::uint8_t width) {
  return Column{name, ColumnKind::kNumber, f.offset, 2, {}, {}, width};
}
constexpr Column NumberColumn(std::string_view name, ByteField f) {
  return Column{name, ColumnKind::kNumber, f.offset, 1, {}, {}, 3};
}
constexpr Column FlagsColumn(std::string_view name, FlagField f) {
  return Column{name, ColumnKind::kFlags, f.offset, 4, {}, {}, 24};
}
constexpr Column SwitchColumn(std::string_view name, BoolField f, std::string_view letter) {
  return Column{name, ColumnKind::kSwitch, f.offset, 1, letter, {}, 1};
}
constexpr Column LetterColumn(std::string_view name, CodeField f, std::string_view letters) {
  return Column{name, ColumnKind::kLetter, f.offset, 1, letters, {}, 1};
}
constexpr Column NameColumn(std::string_view name, CodeField f,
                            std::span<const std::string_view> names) {
  return Column{
      name, ColumnKind::kName, f.offset, 1, {}, names, static_cast<std::uint8_t>(names[0].size())};
}

// A column's field in a record, by its kind. Called with a column known at
// compile time, each reduces to the one read of that field.
inline TextView ColumnText(const UserRecord& record, const Column& c) {
  return ReadText(record, TextField{c.offset, c.maxLength});
}
inline RecordDate ColumnDate(const UserRecord& record, const Column& c) {
  return ReadDate(record, DateField{c.offset});
}
inline RecordTime ColumnTime(const UserRecord& record, const Column& c) {
  return ReadTime(record, TimeField{c.offset});
}
inline FlagSet ColumnFlags(const UserRecord& record, const Column& c) {
  return ReadFlags(record, FlagField{c.offset});
}
inline bool ColumnSwitch(const UserRecord& record, const Column& c) {
  return ReadBool(record, BoolField{c.offset});
}
inline std::uint8_t ColumnCode(const UserRecord& record, const Column& c) {
  return ReadCode(record, CodeField{c.offset});
}
inline std::int32_t ColumnNumber(const UserRecord& record, const Column& c) {
  if (c.bytes == 4) return ReadInt32(record, Int32Field{c.offset});
  if (c.bytes == 2) return ReadInt16(record, Int16Field{c.offset});
  return ReadByte(record, ByteField{c.offset});
}

// And the setter beside each, for whoever builds a record: the BBS folder
// builder and the tests write their users through the same columns.
inline void SetColumnText(UserRecord& record, const Column& c, std::string_view text) {
  SetText(record, TextField{c.offset, c.maxLength}, text);
}
inline void SetColumnDate(UserRecord& record, const Column& c, RecordDate date) {
  SetDate(record, DateField{c.offset}, date.year, date.month, date.day);
}
inline void SetColumnTime(UserRecord& record, const Column& c, RecordTime time) {
  SetTime(record, TimeField{c.offset}, time.hour, time.minute);
}
inline void SetColumnFlags(UserRecord& record, const Column& c, FlagSet flags) {
  SetFlagBits(record, FlagField{c.offset}, flags.bits);
}
inline void SetColumnSwitch(UserRecord& record, const Column& c, bool on) {
  SetBool(record, BoolField{c.offset}, on);
}
inline void SetColumnCode(UserRecord& record, const Column& c, std::uint8_t code) {
  SetCode(record, CodeField{c.offset}, code);
}
inline void SetColumnNumber(UserRecord& record, const Column& c, std::int32_t value) {
  if (c.bytes == 4) return SetInt32(record, Int32Field{c.offset}, value);
  if (c.bytes == 2) return SetInt16(record, Int16Field{c.offset}, static_cast<std::int16_t>(value));
  SetByte(record, ByteField{c.offset}, value);
}

// Whether year, month and day name a day of the (Gregorian) calendar.
constexpr bool IsDayOfCalendar(std::int64_t year, std::int64_t month, std::int64_t day) {
  constexpr std::uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Whether a date's bytes name a day of the calendar (1900 + the year byte);
// all zeros do not.
inline bool IsCalendarDate(RecordDate date) {
  return IsDayOfCalendar(1900 + date.year, date.month, date.day);
}

// Whether a time's bytes name a time of day.
inline bool IsClockTime(RecordTime time) {
  return time.hour <= 23 && time.minute <= 59;
}

// In the order of the record, which is the order of every output. The
// legend's pointer positions are fixed values of the legend, anywhere from a
// column's first character to its eleventh.
inline constexpr Column kColumns[kColumnCount] = {
    TextColumn("name", user::name).Labelled("Name", 11),
    TextColumn("alias", user::alias).Labelled("Alias", 35),
    DateColumn("firston", user::firston).Labelled("First date on", 56),
    DateColumn("laston", user::laston).Labelled("Last date on", 65),
    TimeColumn("lasttime", user::lasttime).Labelled("Last time on", 73),
    NumberColumn("calls", user::calls, 5).Labelled("Number of calls", 79),
    TextColumn("location", user::location).Labelled("Location", 87),
    TextColumn("systype", user::systype).Labelled("System type", 108),
    TextColumn("phoneno", user::phoneno).Labelled("Phone number", 123),
    FlagsColumn("pref", user::pref).Labelled("Preference attributes", 137),
    SwitchColumn("nosubprompt", user::nosubprompt, "S")
        .Joined()
        .Labelled("No Subboard Prompt, No Message Prompt (Display disposition prompts?)", 158),
    SwitchColumn("nomsgprompt", user::nomsgprompt, "M"),
    DateColumn("lastmaildate", user::lastmaildate).Labelled("Last mail list/inquire date", 164),
    TextColumn("netaddrdata", user::netaddrdata).Labelled("Network address", 172),
    LetterColumn("netaddrtype", user::netaddrtype, kNetAddrTypeLetters)
        .SpacedInDelimited()
        .Labelled("Network mail mode (Incoming, Outgoing, Forward)", 211),
    NameColumn("inproto", user::inproto, kInprotoNames).Labelled("Internal protocol", 215),
    TextColumn("subboard", user::subboard).Labelled("Current Subboard", 222),
    NumberColumn("fproto", user::fproto).Labelled("File xfer protocol", 230),
    LetterColumn("logmail", user::logmail, kLogMailLetters)
        .Labelled("Mail logging (Yes, No, Tap)", 233),
    NumberColumn("scrnsize", user::scrnsize).Labelled("Screen size", 236),
    LetterColumn("help", user::help, kHelpLetters)
        .Joined()
        .Labelled("Help and ANSI modes (Novice, Intermediate, Expert / Generic, Procomm, Full)",
                  239),
    LetterColumn("ansimode", user::ansimode, kAnsiModeLetters),
    FlagsColumn("attrib", user::attrib).Labelled("Security Attributes", 245),
    NumberColumn("msglevel", user::msglevel, 3).Labelled("Message level", 268),
    NumberColumn("filelevel", user::filelevel, 3).Labelled("File level", 272),
    NumberColumn("ratio", user::ratio).Labelled("Download:upload ratio", 276),
    NumberColumn("timelimit", user::timelimit, 4).Labelled("Time limit", 280),
    NumberColumn("sesslimit", user::sesslimit, 4).Labelled("Session limit", 286),
    DateColumn("expiredate", user::expiredate).Labelled("Expiration Date", 292),
    NumberColumn("timeleft", user::timeleft, 4).Labelled("Time left", 299),
    NumberColumn("uploads", user::uploads, 5)
        .Labelled("Upload Kbytes, upload count, download Kbytes, download count", 305),
    NumberColumn("ulcount", user::ulcount, 5).PointedAt(311),
    NumberColumn("downloads", user::downloads, 5).PointedAt(317),
    NumberColumn("dlcount", user::dlcount, 5).PointedAt(323),
    LetterColumn("listformat", user::listformat, kListFormatLetters)
        .Joined()
        .Labelled("File List Format / Message Pause (Short, Long, Prompt / Yes, No, Prompt)", 327),
    LetterColumn("msgpause", user::msgpause, kMsgPauseLetters),
    NumberColumn("msgfont", user::msgfont).Labelled("Message Font", 331),
    TextColumn("language", user::language).Labelled("Language", 336),
};

// The 1-based start of each column in the fixed-column line: each takes its
// width and, unless joined to the next, one space.
struct ColumnStarts {
  int at[kColumnCount] = {};
  int end = 1;  // one past the last column's space
  constexpr ColumnStarts() {
    for (int i = 0; i < kColumnCount; ++i) {
      at[i] = end;
      end += kColumns[i].width + (kColumns[i].joined ? 0 : 1);
    }
  }
};
inline constexpr ColumnStarts kColumnStarts;
static_assert(kColumnStarts.end == kFixedLineWidth + 1,
              "the columns' widths and spaces make the 342-character line");

// The index of the column of that name (lower case, whole), or -1.
constexpr int FindColumn(std::string_view name) {
  for (int i = 0; i < kColumnCount; ++i) {
    if (kColumns[i].name == name) return i;
  }
  return -1;
}

// The names of the columns, in the schema's order: what a column's name is
// compared with for the nearest to one that is none.
inline std::vector<std::string> ColumnNameList() {
  std::vector<std::string> names;
  for (const Column& c : kColumns) names.emplace_back(c.name);
  return names;
}

// Every name fits pickcol's and the JSON writer's room for one.
constexpr bool NamesFit() {
  for (const Column& c : kColumns) {
    if (c.name.empty() || c.name.size() > kMaxColumnName) return false;
  }
  return true;
}
static_assert(NamesFit());

// The columns an export writes, in its order: every column in the schema's
// order, or those a list names (--columns).
struct ColumnChoice {
  std::uint8_t count = 0;  // 0: every column
  std::uint8_t index[kColumnCount] = {};
  bool All() const { return count == 0; }
};

inline constexpr ColumnChoice kEveryColumn{};

// What is wrong with a list of column names, if anything, and the name.
enum class ColumnListFault : std::uint8_t { kNone, kUnknown, kTwice, kEmpty };
struct ColumnList {
  ColumnChoice choice;
  ColumnListFault fault = ColumnListFault::kNone;
  std::string_view name;  // the name that is none, or is named twice
};

// The columns of a list of names separated by commas, in any case
// ("name,calls,LASTON"), in the order named; a name that is none, a name
// given twice and an empty name are faults, the first of them told.
constexpr ColumnList ReadColumnList(std::string_view list) {
  ColumnList read;
  std::size_t at = 0;
  for (;;) {
    std::size_t comma = list.find(',', at);
    std::string_view name =
        list.substr(at, comma == std::string_view::npos ? list.npos : comma - at);
    int found = -1;
    for (int i = 0; i < kColumnCount && found < 0; ++i) {
      if (SameLetters(kColumns[i].name, name)) found = i;
    }
    read.name = name;
    if (name.empty()) read.fault = ColumnListFault::kEmpty;
    if (!name.empty() && found < 0) read.fault = ColumnListFault::kUnknown;
    for (int i = 0; i < read.choice.count && found >= 0; ++i) {
      if (read.choice.index[i] == found) read.fault = ColumnListFault::kTwice;
    }
    if (read.fault != ColumnListFault::kNone) return read;
    read.choice.index[read.choice.count++] = static_cast<std::uint8_t>(found);
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  // Every column in the schema's order is the whole record, written the
  // whole record's way.
  bool whole = read.choice.count == kColumnCount;
  for (int i = 0; i < read.choice.count && whole; ++i) whole = read.choice.index[i] == i;
  if (whole) read.choice.count = 0;
  return read;
}
