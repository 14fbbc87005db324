// The check of a user file: a pass in file order that keeps each record's
// links, then a walk of the tree in order over those links.
#include "userfile/check.h"

#include <cstring>

#include "host/dospath.h"
#include "text/letters.h"
#include "text/unicode.h"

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
    hash = (hash ^ static_cast<std::uint8_t>(LowerLetter(static_cast<char>(name.chars[i])))) *
           16777619u;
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

// What a pass's findings of errors name, for the second look before they
// are told: the records its bad links hold and lead to, the records two
// links reach (whose first holders are found again in memory), and the
// first records no link reaches, whose path by name from the root is
// followed again.
constexpr std::size_t kNamedMost = 64;
constexpr std::size_t kTwiceMost = 8;
constexpr std::size_t kTracedMost = 8;

struct Named {
  std::vector<std::int32_t> records;
  std::vector<std::int32_t> reachedTwice;
  std::vector<std::int32_t> unreached;
  void Add(std::int32_t n) {
    if (n > 0 && records.size() < kNamedMost) records.push_back(n);
  }
};

struct Check {
  UserFiles& files;
  const Waiting& waiting;
  CheckReport& report;
  Pass pass;
  Named named = {};
};

// A record as a finding names it: read again for its user's name.
RecordRef RefOf(Check& check, std::int32_t n) {
  if (n == 0) return RecordRef{0, kTreeHeaderPosition, {}};
  RecordRef ref{n, RecordPosition(check.files.shape, n), {}};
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
  RecordRef ref{n, RecordPosition(check.files.shape, n), NameOf(record)};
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

// The walk's records: the links the pass kept, no record read again but for
// the names of findings.
struct CheckSource : MemorySource {
  Check& check;
  std::int32_t previous = 0;  // the last record visited that is not all zeros
  explicit CheckSource(Check& c) : MemorySource{c.pass.memory}, check(c) {}

  void AddBadLink(const WalkLink& link, LinkFault kind) {
    check.named.Add(link.holder);
    if (DecodeLink(check.files.shape, link.target) == LinkFault::kNone) {
      check.named.Add(link.target);
    }
    if (kind == LinkFault::kReachedBefore && check.named.reachedTwice.size() < kTwiceMost) {
      check.named.reachedTwice.push_back(link.target);
    }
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
    if (check.pass.Zeros(link.target)) AddBadLink(link, LinkFault::kToZeros);
    return MemorySource::Enter(link, links);
  }
  // Two neighbours in the order with the same name: the BBS finds a user by
  // name, and only one of them.
  Error Visit(std::int32_t n, const WalkLink&) {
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
    check.report.fields[static_cast<int>(FieldKind::kSameNameAsNeighbour)].Add(FieldFinding{
        second, "name",
        "the same as record " + std::to_string(before) + " (" +
            Utf8GlyphsOfDosText(first.name, check.report.page) + "), its neighbour in tree order"});
    return Error{};
  }
  Error Unfollowed(const WalkLink& link, LinkFault why, std::span<const PendingRecord>) {
    AddBadLink(link, why);
    return Error{};
  }
};

void FindUnreached(Check& check, const ReachedRecords& reached) {
  for (std::uint32_t i = 0; i < check.report.records; ++i) {
    auto n = static_cast<std::int32_t>(i + 1);
    if (WasReached(reached, n)) continue;
    if (check.pass.Zeros(n)) {
      ++check.report.unused;
      continue;
    }
    if (check.named.unreached.size() < kTracedMost) check.named.unreached.push_back(n);
    if (check.report.unreached.Keeps()) {
      check.report.unreached.Add(RefOf(check, n));
    } else {
      ++check.report.unreached.count;
    }
  }
}

// The file, and the code page its texts are shown in.
void NameTheFile(const HostFile& file, CodePage page, CheckReport* report) {
  report->page = page;
  report->path = file.path;
  if (!file.hostPath.empty()) report->hostPath = AbsoluteHostPath(file.hostPath);
}

}  // namespace

Verdict VerdictOf(const CheckReport& report) {
  if (report.foreign) return Verdict::kNotAUserFile;
  if (report.changing) return Verdict::kChanging;
  if (report.badLinks.count > 0) return Verdict::kDamaged;
  if (report.unreached.count > 0) return Verdict::kUnreached;
  return Verdict::kSound;
}

bool ReportForeignFile(const Error& opened, UserFiles& files, CodePage page, CheckReport* report) {
  ForeignFile foreign;
  if (const NotAUserFile* facts = opened.As<NotAUserFile>()) {
    foreign = ForeignFile{facts->size, facts->headerRead, facts->recsize, facts->base};
  } else if (const RecordsTooSmall* small = opened.As<RecordsTooSmall>()) {
    std::uint64_t size = 0;
    // Taken for the report alone: a size that cannot be had is told as 0.
    static_cast<void>(FileSizeOf(files.user.file, &size));
    foreign = ForeignFile{size, true, small->recsize, files.user.base};
  } else {
    return false;
  }
  NameTheFile(files.user.file, page, report);
  report->foreign = foreign;
  return true;
}

namespace {

constexpr int kPasses = 5;
constexpr int kTracedSteps = 64;

// The second look at what a pass's findings name.
struct SecondLook {
  Check& check;
  ChangingFile changes = {};
  RecordSet seen = {};  // records looked at

  // Reads record n again; counts it changed where its links or its zeros
  // differ from the pass's. False when it is no longer a record of the file.
  Error Look(std::int32_t n, UserRecord& record, bool* there) {
    *there = n >= 1 && static_cast<std::uint32_t>(n) <= check.pass.memory.Records();
    if (!*there) return Error{};
    if (Error read = ReadRecordOf(check.files, check.files.shape, n, record, check.waiting)) {
      return read;
    }
    auto i = static_cast<std::size_t>(n - 1);
    bool first = !AddRecord(seen, n);
    bool zeros = IsAllZeros(record.bytes, kUserRecordSize);
    TreeLinks was = check.pass.memory.links[i];
    TreeLinks now = LinksOf(record);
    bool differs = zeros != check.pass.Zeros(n) || now.left != was.left || now.right != was.right;
    if (first && differs) ++changes.records;
    return Error{};
  }

  // The path by name from the root to where an unreached record belongs: a
  // record on it that holds other links now, or a link to the record itself,
  // is the tree changed under the pass.
  Error Trace(std::int32_t unreached, std::int32_t root) {
    UserRecord record;
    bool there = false;
    if (Error looked = Look(unreached, record, &there)) return looked;
    if (!there) return Error{};
    std::string name = NameOf(record);
    std::int32_t p = root;
    for (int step = 0; step < kTracedSteps && p != 0; ++step) {
      if (Error looked = Look(p, record, &there)) return looked;
      if (!there) return Error{};
      TreeLinks links = LinksOf(record);
      if (links.left == unreached || links.right == unreached) {
        ++changes.records;
        return Error{};
      }
      int order = CompareLetters(name, NameOf(record));
      if (order == 0) return Error{};
      p = order < 0 ? links.left : links.right;
    }
    return Error{};
  }
};

Error LookAgain(Check& check, ChangingFile* changes) {
  WaitTicks(check.waiting.timerMethod, kSecondLookTicks);
  SecondLook look{check};
  std::int32_t root = 0;
  if (Error read = ReadTreeRoot(check.files, &root, check.waiting)) return read;
  look.changes.root = root != check.report.root;
  std::uint64_t size = 0;
  if (Error sized = SizeOf(check.files.user.file, FileRole::kUserFile, &size)) return sized;
  look.changes.size = size != check.report.size;
  UserRecord record;
  bool there = false;
  for (std::int32_t n : check.named.records) {
    if (Error looked = look.Look(n, record, &there)) return looked;
  }
  // The first holder of a record two links reach: every record of the pass
  // that links to it.
  const LinksInMemory& memory = check.pass.memory;
  for (std::int32_t target : check.named.reachedTwice) {
    for (std::uint32_t i = 0; i < memory.Records(); ++i) {
      if (memory.links[i].left != target && memory.links[i].right != target) continue;
      if (Error looked = look.Look(static_cast<std::int32_t>(i + 1), record, &there)) {
        return looked;
      }
    }
  }
  for (std::int32_t n : check.named.unreached) {
    if (Error traced = look.Trace(n, root)) return traced;
  }
  *changes = look.changes;
  return Error{};
}

// One pass and its walk into report.
Error CheckOnce(UserFiles& files, const Waiting& waiting, CodePage page, CheckReport* report,
                ChangingFile* changes) {
  NameTheFile(files.user.file, page, report);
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
  *changes = ChangingFile{};
  if (VerdictOf(*report) == Verdict::kSound) return Error{};
  return LookAgain(check, changes);
}

}  // namespace

Error CheckUserFile(UserFiles& files, const Waiting& waiting, CodePage page, CheckReport* report) {
  ChangingFile changes;
  for (int pass = 1; pass <= kPasses; ++pass) {
    if (pass > 1) {
      if (Error sized = RetakeSize(files, &files.shape)) return sized;
    }
    CheckReport attempt;
    if (Error checked = CheckOnce(files, waiting, page, &attempt, &changes)) return checked;
    bool changed = changes.records > 0 || changes.root || changes.size;
    if (!changed) {
      *report = std::move(attempt);
      return Error{};
    }
    changes.passes = pass;
    if (pass == kPasses) {
      // What the last pass saw of the file, without its findings.
      *report = CheckReport{};
      NameTheFile(files.user.file, page, report);
      report->recsize = attempt.recsize;
      report->base = attempt.base;
      report->size = attempt.size;
      report->records = attempt.records;
      report->trailing = attempt.trailing;
      report->root = attempt.root;
      report->changing = changes;
    }
  }
  return Error{};
}
