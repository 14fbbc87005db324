// The listing's two ways through the user file, over its one reader: the
// walk of the tree in order, and the scan in file order. Each hands every
// record to a sink; neither knows the options or the format.
#pragma once

#include <cstdint>
#include <vector>

#include "failure/error.h"
#include "render/sink.h"
#include "userfile/reader.h"

// A record of all zeros that a link reaches (wiped, or never written), and
// the link: its holder (0: the tree header's root) and which of its links.
struct BlankReached {
  std::int32_t record = 0;
  std::int32_t holder = 0;
  LinkSide side = LinkSide::kRoot;
};
inline constexpr std::size_t kBlanksNamed = 10;

// What a walk listed, against what the file holds: told when it listed
// fewer of the file's users than there are, or reached records of zeros.
struct TreeListed {
  std::uint64_t users = 0;      // records put that are not all zeros
  std::uint64_t fileUsers = 0;  // the file's records that are not, when that was counted
  bool fewer = false;           // the walk listed fewer users than the file holds
  // The records listed hold other links now, or the tree another root: a
  // node changed the tree while it was listed.
  bool changed = false;
  std::uint64_t blanks = 0;               // records of zeros the walk reached
  std::vector<BlankReached> firstBlanks;  // the first of them
  bool blanksPut = false;                 // and listed, as the format lists them
};

// Up to this many bytes of records, a listing reads the user file whole into
// memory, in blocks of many records, and walks the tree there; above it, it
// keeps each record's links (eight bytes a record) and reads the records in
// batches as the walk lists them.
inline constexpr std::uint64_t kWholeFileBound = std::uint64_t{64} << 20;

// Lists the tree from its root (0: none), each record at most once. A link
// that names no record, or a record the walk has reached already, ends the
// walk after the records put so far. When the walk reached fewer records
// than the file holds, the file is read once more in file order: its users
// are counted, and the links of the records listed compared with those the
// walk followed, to tell a tree that reaches fewer users from one that
// nodes changed under the listing.
[[nodiscard]] Error ListTree(UserFiles& files, std::int32_t root, const Waiting& waiting,
                             RecordSink& sink, TreeListed* listed,
                             std::uint64_t wholeBound = kWholeFileBound);

// What a scan left out, and listed with values no user record can hold.
struct Scanned {
  std::uint32_t unused = 0;                   // records of all zeros, never used
  std::uint64_t impossible = 0;               // records listed with impossible values
  std::vector<std::int32_t> firstImpossible;  // the first of them, by number
  // The bytes after the last whole record, too few for one, and where they
  // begin; the size of a record, as the header gives it.
  std::uint64_t trailing = 0;
  std::uint64_t trailingAt = 0;
  std::uint16_t recsize = 0;
};
inline constexpr std::size_t kImpossibleNamed = 10;

// Puts every record of the file in file order, record 1 to the last whole
// record, whatever the links say, but for those of all zeros; of records
// larger than a user record, the first 256 bytes.
[[nodiscard]] Error ScanFile(UserFiles& files, const Waiting& waiting, RecordSink& sink,
                             Scanned* scanned);

// A failed write of standard output as the run's failure.
[[nodiscard]] Error OutputFailure(const HostError& written);
