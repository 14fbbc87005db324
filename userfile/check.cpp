// The check of a user file: a pass in file order for the fields and the
// records never used, then a walk of the tree by its links alone.
#include "userfile/check.h"

#include <cstring>

#include "host/dospath.h"
#include "userfile/schema.h"

namespace {

// What the check keeps of each record: one byte.
constexpr std::uint8_t kReached = 1;
constexpr std::uint8_t kUnused = 2;

std::string NameOf(const UserRecord& record) {
  TextView name = ReadText(record, user::name);
  return std::string(reinterpret_cast<const char*>(name.chars), name.length);
}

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

struct Check {
  UserFiles& files;
  const Waiting& waiting;
  CheckReport& report;
  std::vector<std::uint8_t> state;  // by record number - 1
};

void FindInColumn(Check& check, const RecordRef& ref, const UserRecord& record, const Column& c) {
  auto add = [&](FieldKind kind, std::string value) {
    check.report.fields[static_cast<int>(kind)].Add(FieldFinding{ref, c.name, std::move(value)});
  };
  const std::uint8_t* bytes = record.bytes + c.offset;
  switch (c.kind) {
    case ColumnKind::kText:
      if (bytes[0] > c.size) {
        add(FieldKind::kTextTooLong, "text length " + std::to_string(bytes[0]) +
                                         ", more than its " + std::to_string(c.size));
      }
      break;
    case ColumnKind::kDate: {
      RecordDate date = ColumnDate(record, c);
      bool unset = date.year == 0 && date.month == 0 && date.day == 0;
      std::string shown =
          TwoDigits(date.month) + "-" + TwoDigits(date.day) + "-" + TwoDigits(date.year % 100);
      if (!unset && !IsCalendarDate(date))
        add(FieldKind::kNoCalendarDate, shown + " is no calendar date");
      if (date.month > 99 || date.day > 99)
        add(FieldKind::kWidensLine, shown + " widens the fixed-column line");
      break;
    }
    case ColumnKind::kTime:
      if (!IsClockTime(ColumnTime(record, c))) {
        add(FieldKind::kNoTimeOfDay,
            TwoDigits(bytes[0]) + ":" + TwoDigits(bytes[1]) + " is no time of day");
      }
      break;
    case ColumnKind::kNumber: {
      std::int32_t value = ColumnNumber(record, c);
      if (Widens(value, c.width)) {
        add(FieldKind::kWidensLine, std::to_string(value) + " widens the fixed-column line");
      }
      break;
    }
    case ColumnKind::kLetter:
    case ColumnKind::kName: {
      std::size_t known = c.kind == ColumnKind::kLetter ? c.letters.size() : c.names.size();
      if (bytes[0] >= known) {
        add(FieldKind::kCodeOutsideTable,
            "code " + std::to_string(bytes[0]) + " is outside its table");
      }
      break;
    }
    case ColumnKind::kFlags:
    case ColumnKind::kSwitch:
      break;
  }
}

// The pass in file order: large reads of whole records, each record's
// fields looked at once.
Error ReadInFileOrder(Check& check) {
  const std::uint16_t recsize = check.files.user.recsize;
  const std::uint16_t perRead = RecordsPerRead(check.files);
  std::vector<std::uint8_t> block(static_cast<std::size_t>(perRead) * recsize);
  for (std::uint32_t first = 1; first <= check.report.records; first += perRead) {
    std::uint32_t left = check.report.records - first + 1;
    std::uint16_t count = static_cast<std::uint16_t>(left < perRead ? left : perRead);
    if (Error read = ReadUserRecords(check.files, static_cast<std::int32_t>(first), count,
                                     block.data(), check.waiting)) {
      return read;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::uint8_t* bytes = block.data() + static_cast<std::size_t>(i) * recsize;
      std::int32_t n = static_cast<std::int32_t>(first + i);
      if (IsUnusedRecord(bytes, recsize)) {
        check.state[static_cast<std::size_t>(n - 1)] |= kUnused;
        ++check.report.unused;
        continue;
      }
      UserRecord record;
      std::memcpy(record.bytes, bytes, kUserRecordSize);
      RecordRef ref{n, RecordPosition(check.files.user, n), NameOf(record)};
      for (const Column& c : kColumns) FindInColumn(check, ref, record, c);
    }
  }
  return Error{};
}

// The name of a record for a finding, read again.
RecordRef RefOf(Check& check, std::int32_t n) {
  RecordRef ref{n, n == 0 ? 12u : RecordPosition(check.files.user, n), {}};
  UserRecord record;
  if (n != 0 && ReadUserRecord(check.files, n, record, check.waiting).ok())
    ref.name = NameOf(record);
  return ref;
}

struct Pending {
  std::int32_t holder;
  LinkSide side;
  std::int32_t target;
};

// Whether the link may be followed; a bad one is told with its holder.
bool Follows(Check& check, const Pending& link) {
  std::int32_t n = link.target;
  BadLinkKind kind;
  if (n < 0) {
    kind = BadLinkKind::kNegative;
  } else if (static_cast<std::uint32_t>(n) > check.report.records) {
    kind = BadLinkKind::kPastTheEnd;
  } else if (n == link.holder) {
    kind = BadLinkKind::kToItself;
  } else if (check.state[static_cast<std::size_t>(n - 1)] & kReached) {
    kind = BadLinkKind::kReachedBefore;
  } else {
    return true;
  }
  // Names are read again only for the examples kept; the count goes on.
  Findings<BadLink>& bad = check.report.badLinks;
  if (bad.count < kExamplesPerKind) {
    bad.Add(BadLink{RefOf(check, link.holder), link.side, n, kind});
  } else {
    ++bad.count;
  }
  return false;
}

// The walk from the root by the links alone, depth first, each record read
// once; the order does not matter, only what the links reach.
Error WalkByLinks(Check& check) {
  std::vector<Pending> pending;
  if (check.report.root != 0) pending.push_back({0, LinkSide::kRoot, check.report.root});
  UserRecord record;
  while (!pending.empty()) {
    Pending link = pending.back();
    pending.pop_back();
    if (!Follows(check, link)) continue;
    std::int32_t n = link.target;
    check.state[static_cast<std::size_t>(n - 1)] |= kReached;
    ++check.report.reached;
    if (Error read = ReadUserRecord(check.files, n, record, check.waiting)) return read;
    std::int32_t right = ReadInt32(record, user::right);
    std::int32_t left = ReadInt32(record, user::left);
    if (right != 0) pending.push_back({n, LinkSide::kRight, right});
    if (left != 0) pending.push_back({n, LinkSide::kLeft, left});
  }
  return Error{};
}

void FindUnreached(Check& check) {
  for (std::uint32_t i = 0; i < check.report.records; ++i) {
    if (check.state[i] & (kReached | kUnused)) continue;
    std::int32_t n = static_cast<std::int32_t>(i + 1);
    if (check.report.unreached.count < kExamplesPerKind) {
      check.report.unreached.Add(RefOf(check, n));
    } else {
      ++check.report.unreached.count;
    }
  }
}

}  // namespace

Verdict VerdictOf(const CheckReport& report) {
  if (report.badLinks.count > 0) return Verdict::kDamaged;
  if (report.unreached.count > 0) return Verdict::kUnreached;
  return Verdict::kSound;
}

Error CheckUserFile(UserFiles& files, const Waiting& waiting, CheckReport* report) {
  report->path = files.user.file.path;
  if (!files.user.file.hostPath.empty())
    report->hostPath = AbsoluteHostPath(files.user.file.hostPath);
  report->recsize = files.user.recsize;
  report->base = files.user.base;
  RecordCount count;
  if (Error counted = CountUserRecords(files, &count)) return counted;
  report->size = count.size;
  report->records = count.records;
  report->trailing = count.trailing;
  if (Error read = ReadTreeRoot(files, &report->root, waiting)) return read;
  Check check{files, waiting, *report, std::vector<std::uint8_t>(count.records, 0)};
  if (Error read = ReadInFileOrder(check)) return read;
  if (Error walked = WalkByLinks(check)) return walked;
  FindUnreached(check);
  return Error{};
}
