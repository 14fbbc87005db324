// The tree walk with an explicit stack, and the set of records it has reached.
#include "lister/walk.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The records the walk has reached, by their byte position in the file: two
// record numbers that wrap to the same position are one record. A position
// on the file's grid of records (base plus a multiple of the record size)
// is one bit of a bitmap indexed by position / record size, which costs one
// bit per record of the file; a record off that grid can only come from a
// record number that wraps past 4 GiB with a record size that does not
// divide it, and such records are kept apart in a set.
// A record size that is a power of two, as every user file's 256 is, turns
// the division into a shift; the walk asks twice for every record.
struct ReachedSet {
  std::vector<std::uint64_t> words;
  std::set<std::uint32_t> offGrid;
  std::uint32_t recsize = 1;
  std::int32_t base = 0;
  int shift = -1;  // log2 of recsize when it is a power of two
};

void SetGrid(ReachedSet& reached, std::uint32_t recsize, std::int32_t base) {
  reached.recsize = recsize;
  reached.base = base;
  reached.shift = -1;
  for (int bit = 0; bit < 32; ++bit) {
    if (recsize == (1u << bit)) reached.shift = bit;
  }
}

bool OnGrid(const ReachedSet& reached, std::uint32_t position) {
  if (reached.shift >= 0) {
    return ((position - static_cast<std::uint32_t>(reached.base)) & (reached.recsize - 1)) == 0;
  }
  std::int64_t distance = static_cast<std::int64_t>(position) - reached.base;
  return distance % reached.recsize == 0;
}

std::uint32_t GridIndex(const ReachedSet& reached, std::uint32_t position) {
  return reached.shift >= 0 ? position >> reached.shift : position / reached.recsize;
}

// Marks a record as reached and tells whether it was already. Only positions
// that have been read are marked, so the bitmap never grows beyond the
// file's records.
bool ReachAgain(ReachedSet& reached, std::uint32_t position) {
  if (!OnGrid(reached, position)) return !reached.offGrid.insert(position).second;
  std::uint32_t bit = GridIndex(reached, position);
  if (bit / 64 >= reached.words.size()) reached.words.resize(bit / 64 + 1, 0);
  std::uint64_t mask = std::uint64_t{1} << (bit % 64);
  bool again = (reached.words[bit / 64] & mask) != 0;
  reached.words[bit / 64] |= mask;
  return again;
}

struct Walk {
  UserFiles& files;
  const Waiting& waiting;
  const RecordSink& sink;
  UserRecord record;                  // the one record buffer: every read overwrites it
  std::vector<std::int32_t> pending;  // records whose left subtree is being listed
  ReachedSet reached;
};

std::string NameOf(const UserRecord& record) {
  TextView name = ReadText(record, user::name);
  return std::string(reinterpret_cast<const char*>(name.chars), name.length);
}

// The link from record `from` (0: the tree header's root) to n, with the
// name of the record that holds it, read again: the one buffer has been
// overwritten since. Only a failure's message needs it.
LinkFacts LinkTo(Walk& walk, std::int32_t from, LinkSide side, std::int32_t n) {
  LinkFacts link;
  link.from = from;
  link.side = side;
  link.to = n;
  UserRecord holder;
  if (from != 0 && ReadUserRecord(walk.files, from, holder, walk.waiting).ok()) {
    link.fromName = NameOf(holder);
  }
  return link;
}

// In a sound tree every record is reached by one link only. A link to a
// record the walk has reached already (a loop, or two links to one subtree)
// would list records again or never end, so it ends the walk, before the
// record is listed again; the verdict depends on the links alone, not on
// what else the file holds. Each record is marked when it is first read, one
// look at the set per record. A link that leads past the end of the file is
// told with the record that holds it.
Error Visit(Walk& walk, std::int32_t n, std::int32_t from, LinkSide side) {
  if (Error read = ReadUserRecord(walk.files, n, walk.record, walk.waiting)) [[unlikely]] {
    if (UserFileShort* facts = read.As<UserFileShort>()) facts->link = LinkTo(walk, from, side, n);
    return read;
  }
  std::uint32_t position = RecordPosition(walk.files.user, n);
  if (!ReachAgain(walk.reached, position)) [[likely]]
    return Error{};
  TreeLoop loop{AttemptOn(walk.files.user.file, HostError{}), {}, position};
  std::string toName = NameOf(walk.record);
  loop.link = LinkTo(walk, from, side, n);
  loop.link.toName = toName;
  return Error::Of(std::move(loop));
}

Error OutputError(std::uint16_t failed) {
  return Error::Of(OutputFailed{failed});
}

Error Put(Walk& walk, std::int32_t n) {
  std::uint16_t failed = walk.sink.put(walk.sink.context, n, walk.record);
  if (failed == kDosOk) [[likely]]
    return Error{};
  return OutputError(failed);
}

}  // namespace

// Large reads of whole records, as many as one read holds.
Error ScanUserFile(UserFiles& files, const Waiting& waiting, const RecordSink& sink,
                   std::uint32_t* unused) {
  *unused = 0;
  RecordCount count;
  if (Error counted = CountUserRecords(files, &count)) return counted;
  const std::uint16_t recsize = files.user.recsize;
  const std::uint16_t perRead = RecordsPerRead(files);
  std::vector<std::uint8_t> block(static_cast<std::size_t>(perRead) * recsize);
  UserRecord record;
  for (std::uint32_t first = 1; first <= count.records; first += perRead) {
    std::uint32_t left = count.records - first + 1;
    std::uint16_t chunk = static_cast<std::uint16_t>(left < perRead ? left : perRead);
    if (Error read = ReadUserRecords(files, static_cast<std::int32_t>(first), chunk, block.data(),
                                     waiting)) {
      return read;
    }
    for (std::uint16_t i = 0; i < chunk; ++i) {
      const std::uint8_t* bytes = block.data() + static_cast<std::size_t>(i) * recsize;
      if (IsUnusedRecord(bytes, recsize)) {
        ++*unused;
        continue;
      }
      std::memcpy(record.bytes, bytes, kUserRecordSize);
      std::uint16_t failed = sink.put(sink.context, static_cast<std::int32_t>(first + i), record);
      if (failed != kDosOk) return OutputError(failed);
    }
  }
  return Error{};
}

// An explicit stack of record numbers stands in for the recursion, four bytes
// a level. A record with a left subtree is read again after it, since that
// walk has overwritten the one buffer; its right link is taken from that
// second read.
Error WalkUserTree(UserFiles& files, std::int32_t root, const Waiting& waiting,
                   const RecordSink& sink) {
  Walk walk{files, waiting, sink, {}, {}, {}};
  SetGrid(walk.reached, files.user.recsize, files.user.base);
  std::int32_t n = root;
  std::int32_t from = 0;  // the record whose link led to n
  LinkSide side = LinkSide::kRoot;
  for (;;) {
    if (Error visited = Visit(walk, n, from, side)) return visited;
    std::int32_t left = ReadInt32(walk.record, user::left);
    if (left != 0) {
      walk.pending.push_back(n);
      from = n;
      side = LinkSide::kLeft;
      n = left;
      continue;
    }
    for (;;) {
      if (Error put = Put(walk, n)) return put;
      std::int32_t right = ReadInt32(walk.record, user::right);
      if (right != 0) {
        from = n;
        side = LinkSide::kRight;
        n = right;
        break;
      }
      if (walk.pending.empty()) return Error{};
      n = walk.pending.back();
      walk.pending.pop_back();
      if (Error again = ReadUserRecord(walk.files, n, walk.record, walk.waiting)) return again;
    }
  }
}
