// The one reader of the user file: the one decoding of a link, the record of what a walk has
// reached, a cursor in file order, a walk in tree order, and the rules of what a user record's
// fields may hold. The listing, the scan and the check read through it; none keeps a loop or a test
// of a link of its own.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "failure/error.h"
#include "userfile/recordset.h"
#include "userfile/userfiles.h"
#include "userfile/userrecord.h"

// What a link leads to: a record of the file, or nothing a record can be.
// Positions are reckoned in 64 bits, so that no link wraps round to the
// headers or to another record, in a file of any size.
// What is wrong with a link: a record number the file does not hold (below
// record 1, after the last whole record), or a record the walk cannot go
// to (itself, one reached already: a loop, or two links to one subtree; one
// of all zeros: wiped, or never written).
enum class LinkFault : std::uint8_t {
  kNone,
  kBelowOne,
  kPastTheEnd,
  kToItself,
  kReachedBefore,
  kToZeros,
};
[[nodiscard]] LinkFault DecodeLink(const UserFileShape& shape, std::int32_t n);

// The byte position of record n, a record of the file, in 64 bits: a file
// of 4 GiB or more holds records past the 32-bit positions.
[[nodiscard]] std::uint64_t RecordPosition(const UserFileShape& shape, std::int32_t n);

// Reads record n, a record of the file: the first 256 bytes of it.
[[nodiscard]] Error ReadRecordOf(UserFiles& files, const UserFileShape& shape, std::int32_t n,
                                 UserRecord& record, const Waiting& waiting);

// The user's name of a record, as stored (code page 437).
[[nodiscard]] std::string NameOf(const UserRecord& record);

// Whether every byte of a record is zero: a record never used.
[[nodiscard]] bool IsAllZeros(const std::uint8_t* bytes, std::size_t size);

// The records a walk has reached, and how many.
struct ReachedRecords {
  RecordSet records;
  std::uint64_t count = 0;
};
// Marks record n reached; true when it was already.
bool ReachAgain(ReachedRecords& reached, std::int32_t n);
bool WasReached(const ReachedRecords& reached, std::int32_t n);
// How many of records 1 to records were reached.
std::uint64_t ReachedAmongFirst(const ReachedRecords& reached, std::uint32_t records);

// The tree links of a record.
struct TreeLinks {
  std::int32_t left = 0;
  std::int32_t right = 0;
};
[[nodiscard]] TreeLinks LinksOf(const UserRecord& record);

// A record's bytes where a record type is wanted (the fields' reads).
struct RecordBytes {
  const std::uint8_t* bytes;
};

// A link the walk follows: its holder (0: the tree header's root), which
// link, and the record it names.
struct WalkLink {
  std::int32_t holder = 0;
  LinkSide side = LinkSide::kRoot;
  std::int32_t target = 0;
};

// A record whose left subtree a walk is in (entered, not yet visited), and
// the left link it went down.
struct PendingRecord {
  std::int32_t record = 0;
  std::int32_t left = 0;
};

// The walk of the tree in order (left subtree, record, right subtree), from
// root (not 0), over a source of records:
//   Error Holds(std::int32_t n, bool* holds): whether n is a record of the
//     file, after a fresh look at its size where the source reads one that
//     may grow;
//   Error Enter(const WalkLink&, TreeLinks*): the record, first reached;
//   Error Return(std::int32_t n, TreeLinks*): record n again, after its left
//     subtree (the right link is the one it holds then);
//   Error Visit(std::int32_t n, const WalkLink& last): record n in its place
//     in the order, and the link the walk followed last, which is the one
//     that entered n where n has no left subtree;
//   Error Unfollowed(const WalkLink&, LinkFault,
//                    std::span<const PendingRecord> pending): a link it
//     cannot follow, and the records whose left subtree the walk is in, the
//     root's side first (between two of them, and after the last, the walk
//     went down the left link and then right links only); the walk goes on
//     as if it were 0 unless this returns a failure.
// Each record is entered at most once: a link to a record reached already
// is unfollowed, so that no loop can make the walk list records twice or
// never end. The depth of a tree is limited by memory only: an explicit
// stack of eight bytes a level.
template <typename Source>
Error WalkInOrder(Source& source, std::int32_t root, ReachedRecords& reached) {
  std::vector<PendingRecord> pending;
  WalkLink link{0, LinkSide::kRoot, root};
  TreeLinks links;
  // Follows the link; *entered tells whether it could be.
  auto follow = [&](bool* entered) -> Error {
    *entered = false;
    const std::int32_t n = link.target;
    bool holds = false;
    LinkFault why = LinkFault::kBelowOne;
    if (n >= 1) {
      if (Error looked = source.Holds(n, &holds)) return looked;
      why = LinkFault::kPastTheEnd;
    }
    if (holds) {
      if (!ReachAgain(reached, n)) {
        *entered = true;
        return source.Enter(link, &links);
      }
      why = n == link.holder ? LinkFault::kToItself : LinkFault::kReachedBefore;
    }
    return source.Unfollowed(link, why, std::span<const PendingRecord>(pending));
  };
  for (;;) {
    bool entered = false;
    if (Error followed = follow(&entered)) return followed;
    std::int32_t n = link.target;
    if (entered && links.left != 0) {
      pending.push_back(PendingRecord{n, links.left});
      link = WalkLink{n, LinkSide::kLeft, links.left};
      continue;
    }
    bool visit = entered;
    for (;;) {
      if (visit) {
        if (Error visited = source.Visit(n, link)) return visited;
        if (links.right != 0) {
          link = WalkLink{n, LinkSide::kRight, links.right};
          break;
        }
      }
      if (pending.empty()) return Error{};
      n = pending.back().record;
      pending.pop_back();
      if (Error again = source.Return(n, &links)) return again;
      visit = true;
    }
  }
}

// A record's tree links, from its bytes.
[[nodiscard]] TreeLinks LinksAt(const std::uint8_t* bytes);

// The records other nodes hold are learnt per block of records, with one
// probe of the block's locks (and two more a lock found), rather than with
// a probe a record.
// Reads count records (at most a read's worth) from record first on into
// `into`, the file's record size each, but for those another node holds:
// their numbers are added to *held, in order, and their bytes are not to be
// used. One search of the block's locks, then one read; where the host
// keeps every reader off a locked range (Windows), a read that meets one is
// split until the held records are found. A read that fails otherwise is
// taken on as ReadAt takes it on.
[[nodiscard]] Error ReadRecordsAroundLocks(UserFiles& files, const UserFileShape& shape,
                                           std::int32_t first, std::uint16_t count,
                                           std::uint8_t* into, const Waiting& waiting,
                                           std::vector<std::int32_t>* held);

// Reads the records numbered (ascending, each a record of the file) into
// records, in file order, one read for each run of neighbours no more than
// a few records apart; the locks over all of them are searched for before
// the reads and again after, since the reads take a while. A record a
// search or a read finds held is marked in held (by its index), its bytes
// not to be used, for its reader to read on its own.
[[nodiscard]] Error ReadRecordsInFileOrder(UserFiles& files, const UserFileShape& shape,
                                           std::span<const std::int32_t> numbers,
                                           UserRecord* records, std::vector<bool>& held,
                                           const Waiting& waiting);

// The records in file order, record 1 to the last whole one, in large
// reads of many records at a time. A record another node holds is waited
// for in its place, unless leftHeld is set: then it is put in that set,
// and its bytes given as zeros, for the reader to read when it needs it.
struct FileOrderCursor {
  UserFiles& files;
  const UserFileShape& shape;
  const Waiting& waiting;
  RecordSet* leftHeld = nullptr;
  std::vector<std::uint8_t> block = {};
  std::uint32_t first = 1;  // the record at the start of the block
  std::uint16_t held = 0;   // records in the block
  std::uint16_t at = 0;     // the next of them
};
// The next record: its number and bytes (the file's record size of them);
// *n is 0 after the last.
[[nodiscard]] Error NextInFileOrder(FileOrderCursor& cursor, std::int32_t* n,
                                    const std::uint8_t** bytes);

// Each record from the cursor on, in file order, zeros or not, handed to
// each(n, bytes); each returns false to end the pass early.
template <typename Each>
Error EachInFileOrder(FileOrderCursor& cursor, Each each) {
  for (;;) {
    std::int32_t n = 0;
    const std::uint8_t* bytes = nullptr;
    if (Error read = NextInFileOrder(cursor, &n, &bytes)) return read;
    if (n == 0 || !each(n, bytes)) return Error{};
  }
}

// Every record's links as a pass in file order read them, and which
// records are all zeros: a tree to walk without reading the file again.
// Eight bytes and a bit a record.
struct LinksInMemory {
  std::vector<TreeLinks> links;
  RecordSet zeros;
  explicit LinksInMemory(std::uint32_t records) : links(records), zeros(RecordSetFor(records)) {}
  std::uint32_t Records() const { return static_cast<std::uint32_t>(links.size()); }
  bool Zeros(std::int32_t n) const { return HasRecord(zeros, n); }
};

// Up to the last record, however many the cursor finds.
inline constexpr std::uint32_t kEveryRecord = 0xFFFFFFFFu;

// A pass in file order over the records, up to the most-th: each that is
// all zeros is handed to blank(n), each other to each(n, record), which
// ends the pass with the failure it returns.
template <typename Each, typename Blank>
Error ForEachInFileOrder(UserFiles& files, const Waiting& waiting, std::uint32_t most, Each each,
                         Blank blank) {
  FileOrderCursor cursor{files, files.shape, waiting};
  UserRecord record;
  Error failed;
  if (Error read = EachInFileOrder(cursor, [&](std::int32_t n, const std::uint8_t* bytes) {
        if (static_cast<std::uint32_t>(n) > most) return false;
        if (IsAllZeros(bytes, files.shape.recsize)) {
          blank(n);
          return true;
        }
        std::memcpy(record.bytes, bytes, kUserRecordSize);
        failed = each(n, record);
        return failed.ok();
      })) {
    return read;
  }
  return failed;
}

// A pass in file order over the file's records as the shape gives them,
// keeping each record's links; each record that is not all zeros is handed
// to each(n, record) as well.
template <typename Each>
Error ReadLinksInFileOrder(UserFiles& files, const Waiting& waiting, LinksInMemory& memory,
                           Each each) {
  auto bit = [](std::int32_t n) { return static_cast<std::size_t>(n - 1); };
  return ForEachInFileOrder(
      files, waiting, memory.Records(),
      [&](std::int32_t n, const UserRecord& record) {
        memory.links[bit(n)] = LinksOf(record);
        each(n, record);
        return Error{};
      },
      [&](std::int32_t n) { static_cast<void>(AddRecord(memory.zeros, n)); });
}

// The walk's links from memory, reading nothing: a source derives from it
// and adds what it does at each record (Visit) and at a link it cannot
// follow (Unfollowed).
struct MemorySource {
  const LinksInMemory& memory;
  Error Holds(std::int32_t n, bool* holds) {
    *holds = static_cast<std::uint32_t>(n) <= memory.Records();
    return Error{};
  }
  Error Enter(const WalkLink& link, TreeLinks* links) {
    *links = memory.links[static_cast<std::size_t>(link.target - 1)];
    return Error{};
  }
  Error Return(std::int32_t n, TreeLinks* links) {
    *links = memory.links[static_cast<std::size_t>(n - 1)];
    return Error{};
  }
};

// What a user record's fields may hold, and what they hold instead: the
// findings of the check, and the values no user record can hold that the
// scan tells of.
enum class FieldKind : std::uint8_t {
  kTextTooLong,          // a length byte above the field's maximum
  kNoCalendarDate,       // a date (not all zeros) that is no day of the calendar
  kNoTimeOfDay,          // an hour above 23 or a minute above 59
  kCodeOutsideTable,     // a code with no letter or name
  kWidensLine,           // a value longer than its column in the fixed-column line
  kControlInText,        // a line feed, carriage return, escape or NUL inside a text
  kSameNameAsNeighbour,  // the name of its neighbour in tree order, but for case and spaces
};
inline constexpr int kFieldKinds = 7;

struct FieldValue {
  FieldKind kind;
  std::string_view column;
  std::string value;  // what was found, in the words of the report
};

// Every finding in the record's fields, in column order.
[[nodiscard]] std::vector<FieldValue> FieldValuesOf(const UserRecord& record);

// Whether FieldValuesOf finds anything, without building its words.
[[nodiscard]] bool HasFieldValues(const UserRecord& record);

// Whether the record holds a value no user record can hold: a text longer
// than its field, a date that is no date, a time out of range, a code
// outside its table. A value that merely widens the fixed-column line, or a
// control byte in a text, is one a user record can hold.
[[nodiscard]] bool HoldsImpossibleValues(const UserRecord& record);

// Whether two names are the same but for the case of their letters and
// the spaces after them.
[[nodiscard]] bool SameNames(std::string_view a, std::string_view b);
