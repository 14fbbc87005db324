// The check of a user file: a pass in file order that keeps each record's
// links, then a walk of the tree in order over those links.
#include "userfile/check.h"

#include <cctype>
#include <cstring>

#include "host/dospath.h"
#include "host/unicode.h"

namespace {

// A fingerprint of a user's name, its letters without case and without the
// spaces after it: two neighbours in tree order whose fingerprints differ
// cannot have the same name, so the names are read again only where they
// agree.
std::uint8_t NameFingerprint(const UserRecord& record) {
  TextView name = ReadText(record, user::name);
  std::size_t length = name.length;
  while (length > 0 && name.chars[length - 1] == ' ') --length;
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<std::uint8_t>(std::tolower(name.chars[i]))) * 16777619u;
  }
  return static_cast<std::uint8_t>(hash ^ (hash >> 8) ^ (hash >> 16) ^ (hash >> 24));
}

// What the pass in file order keeps of every record: its links and whether
// it is all zeros, and its name's fingerprint: ten bytes a record.
struct Pass {
  LinksInMemory memory;
  std::vector<std::uint8_t> fingerprint;
  explicit Pass(std::uint32_t records) : memory(records), fingerprint(records) {}
  bool Zeros(std::int32_t n) const { return memory.Zeros(n); }
};

struct Check {
  UserFiles& files;
  const Waiting& waiting;
  CheckReport& report;
  Pass pass;
};

// A record as a finding names it: read again for its user's name.
RecordRef RefOf(Check& check, std::int32_t n) {
  if (n == 0) return RecordRef{0, kTreeHeaderPosition, {}};
  RecordRef ref{n, PositionOf(check.files.shape, n), {}};
  UserRecord record;
  if (ReadRecordOf(check.files, check.files.shape, n, record, check.waiting).ok()) {
    ref.name = NameOf(record);
  }
  return ref;
}

void AddFieldFindings(Check& check, std::int32_t n, const UserRecord& record) {
  if (!HasFieldValues(record)) return;
  std::vector<FieldValue> values = FieldValuesOf(record);
  if (values.empty()) return;
  RecordRef ref{n, PositionOf(check.files.shape, n), NameOf(record)};
  for (FieldValue& value : values) {
    check.report.fields[static_cast<int>(value.kind)].Add(
        FieldFinding{ref, value.column, std::move(value.value)});
  }
}

// The pass in file order: large reads of whole records, each record's links,
// fingerprint and fields taken once.
Error PassInFileOrder(Check& check) {
  return ReadLinksInFileOrder(
      check.files, check.waiting, check.pass.memory, [&](std::int32_t n, const UserRecord& record) {
        check.pass.fingerprint[static_cast<std::size_t>(n - 1)] = NameFingerprint(record);
        AddFieldFindings(check, n, record);
      });
}

BadLinkKind KindOf(WalkFault why) {
  switch (why) {
    case WalkFault::kBelowOne:
      return BadLinkKind::kNegative;
    case WalkFault::kPastTheEnd:
      return BadLinkKind::kPastTheEnd;
    case WalkFault::kToItself:
      return BadLinkKind::kToItself;
    case WalkFault::kReachedBefore:
      break;
  }
  return BadLinkKind::kReachedBefore;
}

// The walk's records: the links the pass kept, no record read again but for
// the names of findings.
struct CheckSource : MemorySource {
  Check& check;
  std::int32_t previous = 0;  // the last record visited that is not all zeros
  explicit CheckSource(Check& c) : MemorySource{c.pass.memory}, check(c) {}

  void AddBadLink(const WalkLink& link, BadLinkKind kind) {
    Findings<BadLink>& bad = check.report.badLinks;
    // Names are read again only for the examples kept; the count goes on.
    if (bad.Keeps()) {
      bad.Add(BadLink{RefOf(check, link.holder), link.side, link.target, kind});
    } else {
      ++bad.count;
    }
  }

  Error Enter(const WalkLink& link, TreeLinks* links) {
    // A record of all zeros has no links; one reached by a link was wiped,
    // or never written.
    if (check.pass.Zeros(link.target)) AddBadLink(link, BadLinkKind::kToZeros);
    return MemorySource::Enter(link, links);
  }
  // Two neighbours in the order with the same name: the BBS finds a user by
  // name, and only one of them.
  Error Visit(std::int32_t n) {
    if (check.pass.Zeros(n)) return Error{};
    std::int32_t before = previous;
    previous = n;
    if (before == 0 || check.pass.fingerprint[static_cast<std::size_t>(n - 1)] !=
                           check.pass.fingerprint[static_cast<std::size_t>(before - 1)]) {
      return Error{};
    }
    RecordRef first = RefOf(check, before);
    RecordRef second = RefOf(check, n);
    if (!SameNames(first.name, second.name)) return Error{};
    check.report.fields[static_cast<int>(FieldKind::kSameNameAsNeighbour)].Add(
        FieldFinding{second, "name",
                     "the same as record " + std::to_string(before) + " (" +
                         Utf8OfCp437(first.name) + "), its neighbour in tree order"});
    return Error{};
  }
  Error Unfollowed(const WalkLink& link, WalkFault why) {
    AddBadLink(link, KindOf(why));
    return Error{};
  }
};

void FindUnreached(Check& check, const ReachedRecords& reached) {
  for (std::uint32_t i = 0; i < check.report.records; ++i) {
    auto n = static_cast<std::int32_t>(i + 1);
    if (WasReached(reached, n)) continue;
    if (check.pass.Zeros(n)) {
      ++check.report.unused;
    } else if (check.report.unreached.Keeps()) {
      check.report.unreached.Add(RefOf(check, n));
    } else {
      ++check.report.unreached.count;
    }
  }
}

void NameTheFile(const HostFile& file, CheckReport* report) {
  report->path = file.path;
  if (!file.hostPath.empty()) report->hostPath = AbsoluteHostPath(file.hostPath);
}

}  // namespace

Verdict VerdictOf(const CheckReport& report) {
  if (report.foreign) return Verdict::kNotAUserFile;
  if (report.badLinks.count > 0) return Verdict::kDamaged;
  if (report.unreached.count > 0) return Verdict::kUnreached;
  return Verdict::kSound;
}

bool ReportForeignFile(const Error& opened, UserFiles& files, CheckReport* report) {
  ForeignFile foreign;
  if (const NotAUserFile* facts = opened.As<NotAUserFile>()) {
    foreign = ForeignFile{facts->size, facts->headerRead, facts->recsize, facts->base};
  } else if (const RecordsTooSmall* small = opened.As<RecordsTooSmall>()) {
    std::uint32_t size = 0;
    // Taken for the report alone: a size that cannot be had is told as 0.
    static_cast<void>(FileSizeOf(files.user.file, &size));
    foreign = ForeignFile{size, true, small->recsize, files.user.base};
  } else {
    return false;
  }
  NameTheFile(files.user.file, report);
  report->foreign = foreign;
  return true;
}

Error CheckUserFile(UserFiles& files, const Waiting& waiting, CheckReport* report) {
  NameTheFile(files.user.file, report);
  const UserFileShape& shape = files.shape;
  report->recsize = shape.recsize;
  report->base = shape.base;
  report->size = shape.size;
  report->records = shape.records;
  report->trailing = shape.trailing;
  if (Error read = ReadTreeRoot(files, &report->root, waiting)) return read;
  Check check{files, waiting, *report, Pass(shape.records)};
  if (Error read = PassInFileOrder(check)) return read;
  ReachedRecords reached;
  if (report->root != 0) {
    CheckSource source{check};
    if (Error walked = WalkInOrder(source, report->root, reached)) return walked;
  }
  report->reached = reached.count;
  FindUnreached(check, reached);
  return Error{};
}
