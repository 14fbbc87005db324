// The reader of the user file: its shape, links, the reached records, the
// cursor in file order and the rules of the fields.
#include "userfile/reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "text/letters.h"
#include "userfile/schema.h"

namespace {

std::string TwoDigits(int value) {
  std::string digits = std::to_string(value);
  if (value < 10) digits.insert(digits.begin(), '0');
  return digits;
}

// Whether a number takes more than its column: negative, or more digits.
bool Widens(std::int32_t value, int width) {
  if (value < 0) return true;
  std::int32_t limit = 1;
  for (int i = 0; i < width; ++i) limit *= 10;
  return value >= limit;
}

// The control bytes that break a text out of its line or its field: a line
// feed or a carriage return ends a line for every reader of the listing, an
// escape acts on a terminal, a NUL ends a string.
const char* ControlName(std::uint8_t byte) {
  switch (byte) {
    case '\n':
      return "a line feed";
    case '\r':
      return "a carriage return";
    case 0x1B:
      return "an escape";
    case 0:
      return "a NUL";
    default:
      return nullptr;
  }
}

bool CodeKnown(const Column& c, std::uint8_t code) {
  std::size_t known = c.kind == ColumnKind::kLetter ? c.letters.size() : c.names.size();
  return code < known;
}

// The words of a finding in one piece, its room made once.
template <typename... Parts>
std::string Words(const Parts&... parts) {
  std::string text;
  text.reserve(48);
  ((text += parts), ...);
  return text;
}

template <typename Found>
void FindIn(const UserRecord& record, const Column& c, Found found) {
  const std::uint8_t* bytes = record.bytes + c.offset;
  switch (c.kind) {
    case ColumnKind::kText: {
      if (bytes[0] > c.maxLength) {
        found(FieldKind::kTextTooLong, Words("text length ", std::to_string(bytes[0]),
                                             ", more than its ", std::to_string(c.maxLength)));
        break;  // its length is no length: nothing inside it to look at
      }
      TextView text = ColumnText(record, c);
      for (std::uint8_t i = 0; i < text.length; ++i) {
        if (const char* name = ControlName(text.chars[i])) {
          found(FieldKind::kControlInText,
                Words("holds ", name, " at character ", std::to_string(i + 1)));
          break;
        }
      }
      break;
    }
    case ColumnKind::kDate: {
      RecordDate date = ColumnDate(record, c);
      bool unset = date.year == 0 && date.month == 0 && date.day == 0;
      const bool noDate = !unset && !IsCalendarDate(date);
      const bool widens = date.month > 99 || date.day > 99;
      if (!noDate && !widens) break;
      const std::string shown =
          Words(TwoDigits(date.month), "-", TwoDigits(date.day), "-", TwoDigits(date.year % 100));
      if (noDate) found(FieldKind::kNoCalendarDate, Words(shown, " is no calendar date"));
      if (widens) found(FieldKind::kWidensLine, Words(shown, " widens the fixed-column line"));
      break;
    }
    case ColumnKind::kTime:
      if (!IsClockTime(ColumnTime(record, c))) {
        found(FieldKind::kNoTimeOfDay,
              Words(TwoDigits(bytes[0]), ":", TwoDigits(bytes[1]), " is no time of day"));
      }
      break;
    case ColumnKind::kNumber: {
      std::int32_t value = ColumnNumber(record, c);
      if (Widens(value, c.width)) {
        found(FieldKind::kWidensLine,
              Words(std::to_string(value), " widens the fixed-column line"));
      }
      break;
    }
    case ColumnKind::kLetter:
    case ColumnKind::kName:
      if (!CodeKnown(c, bytes[0])) {
        found(FieldKind::kCodeOutsideTable,
              Words("code ", std::to_string(bytes[0]), " is outside its table"));
      }
      break;
    case ColumnKind::kFlags:
    case ColumnKind::kSwitch:
      break;
  }
}

std::string_view WithoutTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

LinkFault DecodeLink(const UserFileShape& shape, std::int32_t n) {
  if (n < 1) return LinkFault::kBelowOne;
  if (static_cast<std::uint32_t>(n) > shape.records) return LinkFault::kPastTheEnd;
  return LinkFault::kNone;
}

std::uint64_t RecordPosition(const UserFileShape& shape, std::int32_t n) {
  // n is 1 or more: its 32 bits unsigned are the same number.
  return shape.origin + std::uint64_t{static_cast<std::uint32_t>(n)} * shape.recsize;
}

Error ReadRecordOf(UserFiles& files, const UserFileShape& shape, std::int32_t n, UserRecord& record,
                   const Waiting& waiting) {
  return ReadAt(files.user.file, FileRole::kUserFile, record.bytes, RecordPosition(shape, n),
                kUserRecordSize, waiting);
}

std::string NameOf(const UserRecord& record) {
  TextView name = ReadText(record, user::name);
  return std::string(reinterpret_cast<const char*>(name.chars), name.length);
}

bool IsAllZeros(const std::uint8_t* bytes, std::size_t size) {
  // Eight bytes at a time: a user's record is told from a blank one within
  // its first three words, its name's length being the 18th byte.
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if (word != 0) return false;
  }
  for (; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

bool ReachAgain(ReachedRecords& reached, std::int32_t n) {
  if (AddRecord(reached.records, n)) return true;
  ++reached.count;
  return false;
}

bool WasReached(const ReachedRecords& reached, std::int32_t n) {
  return HasRecord(reached.records, n);
}

std::uint64_t ReachedAmongFirst(const ReachedRecords& reached, std::uint32_t records) {
  return CountAmongFirst(reached.records, records);
}

TreeLinks LinksOf(const UserRecord& record) {
  return TreeLinks{ReadInt32(record, user::left), ReadInt32(record, user::right)};
}

TreeLinks LinksAt(const std::uint8_t* bytes) {
  const RecordBytes record{bytes};
  return TreeLinks{ReadInt32(record, user::left), ReadInt32(record, user::right)};
}

Error ReadRecordsAroundLocks(UserFiles& files, const UserFileShape& shape, std::int32_t first,
                             std::uint16_t count, std::uint8_t* into, const Waiting& waiting,
                             std::vector<std::int32_t>* held) {
  HostFile& file = files.user.file;
  const std::uint16_t recsize = shape.recsize;
  const std::uint64_t position = RecordPosition(shape, first);
  const auto length = static_cast<std::uint16_t>(count * recsize);
  std::vector<HostRange> locked;
  // A search that fails is a failed first attempt at the read, as a
  // failed probe is one of ReadAt.
  if (HostError probed = FindLockedRanges(file, position, length, &locked); !probed.ok()) {
    return ReadAgain(file, FileRole::kUserFile, into, position, length, waiting, probed);
  }
  const std::size_t before = held->size();
  for (const HostRange& lock : locked) {
    const std::uint64_t from = (lock.start - position) / recsize;
    const std::uint64_t to = (lock.start + lock.length - 1 - position) / recsize;
    for (std::uint64_t i = from; i <= to; ++i)
      held->push_back(first + static_cast<std::int32_t>(i));
  }
  if (!locked.empty()) {
    std::sort(held->begin() + static_cast<std::ptrdiff_t>(before), held->end());
    held->erase(std::unique(held->begin() + static_cast<std::ptrdiff_t>(before), held->end()),
                held->end());
  }
  HostError read = ReadFileAtUnprobed(file, position, into, length);
  if (read.ok()) return Error{};
  if (!HeldByAnotherProgram(read.dos)) {
    return ReadAgain(file, FileRole::kUserFile, into, position, length, waiting, read);
  }
  // Where the host keeps every reader off a locked range (Windows), the
  // read failed as a whole: its halves are read again, each after asking
  // about its locks, down to the records that are held.
  held->resize(before);
  if (count == 1) {
    held->push_back(first);
    return Error{};
  }
  const auto half = static_cast<std::uint16_t>(count / 2);
  if (Error read = ReadRecordsAroundLocks(files, shape, first, half, into, waiting, held)) {
    return read;
  }
  return ReadRecordsAroundLocks(files, shape, first + half,
                                static_cast<std::uint16_t>(count - half),
                                into + static_cast<std::size_t>(half) * recsize, waiting, held);
}

namespace {

// The most records between two wanted that one read takes in with them,
// rather than reading each on its own.
constexpr std::int32_t kRunGap = 4;

// Marks held each record of numbers that a lock of locked touches.
void MarkLocked(const UserFileShape& shape, std::span<const std::int32_t> numbers,
                const std::vector<HostRange>& locked, std::vector<bool>& held) {
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    const std::uint64_t start = RecordPosition(shape, numbers[k]);
    for (const HostRange& lock : locked) {
      if (lock.start < start + shape.recsize && start < lock.start + lock.length) held[k] = true;
    }
  }
}

}  // namespace

Error ReadRecordsInFileOrder(UserFiles& files, const UserFileShape& shape,
                             std::span<const std::int32_t> numbers, UserRecord* records,
                             std::vector<bool>& held, const Waiting& waiting) {
  if (numbers.empty()) return Error{};
  HostFile& file = files.user.file;
  const std::uint16_t recsize = shape.recsize;
  const std::uint64_t from = RecordPosition(shape, numbers.front());
  const std::uint64_t to = RecordPosition(shape, numbers.back()) + recsize;
  // A search that fails leaves every record to be read on its own, as a
  // record's read takes on a failed probe.
  auto search = [&] {
    std::vector<HostRange> locked;
    if (FindLockedRanges(file, from, to - from, &locked).ok()) {
      MarkLocked(shape, numbers, locked, held);
    } else {
      std::fill(held.begin(), held.end(), true);
    }
  };
  search();
  const std::uint16_t perRead = RecordsPerRead(files);
  std::vector<std::uint8_t> run;
  std::vector<std::int32_t> heldInRun;
  for (std::size_t at = 0; at < numbers.size();) {
    const std::int32_t first = numbers[at];
    std::size_t end = at + 1;
    while (end < numbers.size() && numbers[end] - numbers[end - 1] <= kRunGap &&
           numbers[end] - first < perRead) {
      ++end;
    }
    const auto count = static_cast<std::uint16_t>(numbers[end - 1] - first + 1);
    const auto length = static_cast<std::uint16_t>(count * recsize);
    run.resize(length);
    const std::uint64_t position = RecordPosition(shape, first);
    HostError read = ReadFileAtUnprobed(file, position, run.data(), length);
    if (!read.ok()) {
      heldInRun.clear();
      Error taken =
          HeldByAnotherProgram(read.dos)
              ? ReadRecordsAroundLocks(files, shape, first, count, run.data(), waiting, &heldInRun)
              : ReadAgain(file, FileRole::kUserFile, run.data(), position, length, waiting, read);
      if (taken) return taken;
      for (std::size_t k = at; k < end; ++k) {
        if (std::binary_search(heldInRun.begin(), heldInRun.end(), numbers[k])) held[k] = true;
      }
    }
    for (std::size_t k = at; k < end; ++k) {
      const std::size_t offset = static_cast<std::size_t>(numbers[k] - first) * recsize;
      std::memcpy(records[k].bytes, run.data() + offset, kUserRecordSize);
    }
    at = end;
  }
  search();
  return Error{};
}

namespace {

// A block of count records from the cursor's first on. Beside live nodes
// some record of a large block is often locked for a moment: the block is
// read around the held records, and each of them then waits for its own
// lock alone (or is left for its reader to wait for), rather than the whole
// block waiting for every lock in it.
Error ReadBlock(FileOrderCursor& cursor, std::uint16_t count) {
  HostFile& file = cursor.files.user.file;
  const std::uint16_t recsize = cursor.shape.recsize;
  auto first = static_cast<std::int32_t>(cursor.first);
  std::uint8_t* into = cursor.block.data();
  std::vector<std::int32_t> held;
  if (Error read = ReadRecordsAroundLocks(cursor.files, cursor.shape, first, count, into,
                                          cursor.waiting, &held)) {
    return read;
  }
  for (std::int32_t n : held) {
    std::uint8_t* bytes = into + static_cast<std::size_t>(n - first) * recsize;
    if (cursor.leftHeld != nullptr) {
      std::memset(bytes, 0, recsize);
      static_cast<void>(AddRecord(*cursor.leftHeld, n));
      continue;
    }
    if (Error read = ReadAt(file, FileRole::kUserFile, bytes, RecordPosition(cursor.shape, n),
                            recsize, cursor.waiting)) {
      return read;
    }
  }
  return Error{};
}

}  // namespace

Error NextInFileOrder(FileOrderCursor& cursor, std::int32_t* n, const std::uint8_t** bytes) {
  const std::uint16_t recsize = cursor.shape.recsize;
  if (cursor.at == cursor.held) {
    cursor.first += cursor.held;
    cursor.at = 0;
    cursor.held = 0;
    if (cursor.first > cursor.shape.records) {
      *n = 0;
      return Error{};
    }
    const std::uint16_t perRead = RecordsPerRead(cursor.files);
    std::uint32_t left = cursor.shape.records - cursor.first + 1;
    std::uint16_t count = static_cast<std::uint16_t>(left < perRead ? left : perRead);
    cursor.block.resize(static_cast<std::size_t>(perRead) * recsize);
    if (Error read = ReadBlock(cursor, count)) return read;
    cursor.held = count;
  }
  *n = static_cast<std::int32_t>(cursor.first + cursor.at);
  *bytes = cursor.block.data() + static_cast<std::size_t>(cursor.at) * recsize;
  ++cursor.at;
  return Error{};
}

std::vector<FieldValue> FieldValuesOf(const UserRecord& record) {
  std::vector<FieldValue> values;
  for (const Column& c : kColumns) {
    FindIn(record, c, [&](FieldKind kind, std::string value) {
      values.push_back(FieldValue{kind, c.name, std::move(value)});
    });
  }
  return values;
}

namespace {

// The tests of one column, unrolled at compile time over the table so that
// each knows its column: a pass over a million records asks them of every
// one, and almost every one holds nothing to find.
template <std::size_t I>
bool ImpossibleIn(const UserRecord& record) {
  constexpr Column c = kColumns[I];
  if constexpr (c.kind == ColumnKind::kText) {
    return record.bytes[c.offset] > c.maxLength;
  } else if constexpr (c.kind == ColumnKind::kDate) {
    RecordDate date = ColumnDate(record, c);
    bool unset = date.year == 0 && date.month == 0 && date.day == 0;
    return !unset && !IsCalendarDate(date);
  } else if constexpr (c.kind == ColumnKind::kTime) {
    return !IsClockTime(ColumnTime(record, c));
  } else if constexpr (c.kind == ColumnKind::kLetter) {
    return ColumnCode(record, c) >= c.letters.size();
  } else if constexpr (c.kind == ColumnKind::kName) {
    return ColumnCode(record, c) >= c.names.size();
  } else {
    return false;
  }
}

bool HoldsControl(TextView text) {
  for (std::uint8_t i = 0; i < text.length; ++i) {
    if (ControlName(text.chars[i]) != nullptr) return true;
  }
  return false;
}

// Whatever FieldValuesOf would find, told without building its words.
template <std::size_t I>
bool FindingIn(const UserRecord& record) {
  constexpr Column c = kColumns[I];
  if (ImpossibleIn<I>(record)) return true;
  if constexpr (c.kind == ColumnKind::kText) {
    return HoldsControl(ColumnText(record, c));
  } else if constexpr (c.kind == ColumnKind::kDate) {
    RecordDate date = ColumnDate(record, c);
    return date.month > 99 || date.day > 99;
  } else if constexpr (c.kind == ColumnKind::kNumber) {
    return Widens(ColumnNumber(record, c), c.width);
  } else {
    return false;
  }
}

template <std::size_t... I>
bool AnyImpossible(const UserRecord& record, std::index_sequence<I...>) {
  return (ImpossibleIn<I>(record) || ...);
}

template <std::size_t... I>
bool AnyFinding(const UserRecord& record, std::index_sequence<I...>) {
  return (FindingIn<I>(record) || ...);
}

}  // namespace

bool HoldsImpossibleValues(const UserRecord& record) {
  return AnyImpossible(record, std::make_index_sequence<kColumnCount>{});
}

bool HasFieldValues(const UserRecord& record) {
  return AnyFinding(record, std::make_index_sequence<kColumnCount>{});
}

bool SameNames(std::string_view a, std::string_view b) {
  return SameLetters(WithoutTrailingSpaces(a), WithoutTrailingSpaces(b));
}
