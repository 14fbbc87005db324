// The listing's walk and scan over the user file's reader.
#include "lister/walk.h"

#include <cstring>
#include <string>

namespace {

// A record's links, as one term of a sum that two reads of the same records
// agree on only where no link changed between them.
std::uint64_t LinksTerm(std::int32_t n, TreeLinks links) {
  std::uint64_t x = static_cast<std::uint32_t>(n) * 0x9E3779B97F4A7C15ULL ^
                    static_cast<std::uint32_t>(links.left) * 0xC2B2AE3D27D4EB4FULL ^
                    static_cast<std::uint32_t>(links.right) * 0x165667B19E3779F9ULL;
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ULL;
  return x ^ (x >> 32);
}

// The left link a record had when the walk entered it and went down it: a
// node may change it before the walk comes back to the record, reads it
// again and visits it, and the sum must still tell.
std::uint64_t LeftTerm(std::int32_t n, std::int32_t left) {
  return LinksTerm(n, TreeLinks{left, -1});
}

// What a record adds to the sum, read now: its links, and its left link as
// one followed, where it has one.
std::uint64_t RecordTerms(std::int32_t n, TreeLinks links) {
  return LinksTerm(n, links) + (links.left != 0 ? LeftTerm(n, links.left) : 0);
}

Error OutputError(Written written) {
  return Error::Of(OutputFailed{written.dos, written.readerGone});
}

// The walk's records, read from the file into the one record buffer as the
// walk needs them: every read overwrites it.
// How long a second look at a changed tree waits: a node writes a
// rotation's three links, or a user and its link, in a moment.
constexpr std::int16_t kSecondLookTicks = 4;

struct ListingSource {
  UserFiles& files;
  const Waiting& waiting;
  RecordSink& sink;
  std::int32_t root;
  TreeListed& listed;
  const bool putsBlanks = sink.ListsBlankRecords();
  UserRecord record = {};
  // Of the links of the records visited, as followed: each record's links
  // when visited, and the left link it had when entered.
  std::uint64_t linksSum = 0;

  Error Read(std::int32_t n, TreeLinks* links) {
    if (Error read = ReadRecordOf(files, files.shape, n, record, waiting)) return read;
    *links = LinksOf(record);
    return Error{};
  }

  // Other nodes add users while the tree is listed: a link past the last
  // record known is judged again on a fresh size.
  Error Holds(std::int32_t n, bool* holds) {
    *holds = DecodeLink(files.shape, n) == LinkFault::kNone;
    if (*holds) return Error{};
    if (Error sized = RetakeSize(files, &files.shape)) return sized;
    *holds = DecodeLink(files.shape, n) == LinkFault::kNone;
    return Error{};
  }
  Error Enter(const WalkLink& link, TreeLinks* links) {
    if (Error read = Read(link.target, links)) return read;
    if (links->left != 0) {
      linksSum += LeftTerm(link.target, links->left);
    } else if (IsAllZeros(record.bytes, kUserRecordSize) && listed.blanks++ < kBlanksNamed) {
      listed.firstBlanks.push_back(BlankReached{link.target, link.holder, link.side});
    }
    return Error{};
  }
  Error Return(std::int32_t n, TreeLinks* links) { return Read(n, links); }
  // A record of zeros has no user to put in a typed export.
  Error Visit(std::int32_t n) {
    linksSum += LinksTerm(n, LinksOf(record));
    if (IsAllZeros(record.bytes, kUserRecordSize)) {
      if (!putsBlanks) return Error{};
    } else {
      ++listed.users;
    }
    Written written = sink.Put(n, record);
    return written.ok() ? Error{} : OutputError(written);
  }

  // The name of a record, read again for a message: the one buffer holds
  // another by now.
  std::string NameRead(std::int32_t n) {
    UserRecord other;
    if (n < 1 || DecodeLink(files.shape, n) != LinkFault::kNone) return std::string();
    return ReadRecordOf(files, files.shape, n, other, waiting).ok() ? NameOf(other) : std::string();
  }

  // A link that names no record, or one the walk has reached, ends the
  // listing: its records would be listed again, or never end.
  Error Unfollowed(const WalkLink& link, WalkFault why) {
    LinkFacts facts{link.holder, NameRead(link.holder), link.side, link.target, {}};
    FileAttempt file = AttemptOn(files.user.file, HostError{kDosShortRead, HostReason::kEndOfFile});
    if (why == WalkFault::kBelowOne || why == WalkFault::kPastTheEnd) {
      std::uint32_t records = files.shape.records;
      std::string changed = SecondLook(link);
      return Error::Of(BrokenLink{std::move(file), std::move(facts), records, std::move(changed)});
    }
    facts.toName = NameRead(link.target);
    file.dos = kDosOk;
    file.reason = HostReason::kNone;
    std::uint64_t position = PositionOf(files.shape, link.target);
    std::string changed = SecondLook(link);
    return Error::Of(TreeLoop{std::move(file), std::move(facts), position, std::move(changed)});
  }

  // A link that ends the walk is looked at again, after a short pause: a
  // node that was writing the tree (a rotation caught half-way, a user
  // linked in) has changed the root, the link or the size since, and then
  // the tree changed while it was listed, which is no damage. What changed,
  // or nothing.
  std::string SecondLook(const WalkLink& link) {
    // What has been listed goes out first, as before every wait.
    if (waiting.hooks != nullptr && waiting.hooks->beforeWait != nullptr) {
      waiting.hooks->beforeWait(waiting.hooks->context);
    }
    WaitTicks(waiting.timerMethod, kSecondLookTicks, *waiting.clock);
    std::int32_t rootNow = 0;
    if (ReadTreeRoot(files, &rootNow, waiting).ok() && rootNow != root) {
      return "the tree's root is record " + std::to_string(rootNow) + " now, not record " +
             std::to_string(root);
    }
    std::uint32_t records = files.shape.records;
    if (RetakeSize(files, &files.shape).ok() && files.shape.records != records) {
      return "it holds " + std::to_string(files.shape.records) + " records now, not " +
             std::to_string(records);
    }
    if (link.holder == 0) return std::string();
    UserRecord holder;
    if (!ReadRecordOf(files, files.shape, link.holder, holder, waiting).ok()) return std::string();
    TreeLinks now = LinksOf(holder);
    std::int32_t target = link.side == LinkSide::kLeft ? now.left : now.right;
    if (target == link.target) return std::string();
    return "record " + std::to_string(link.holder) + " links " +
           (link.side == LinkSide::kLeft ? "left" : "right") + " to record " +
           std::to_string(target) + " now, not record " + std::to_string(link.target);
  }
};

// The file's users, and whether the records the walk listed still hold the
// links it followed and the tree the root it began at: where they do not, a
// node changed the tree while it was listed, and the users it missed are no
// fault of the file.
Error CountUsers(UserFiles& files, const Waiting& waiting, const UserFileShape& shape,
                 std::int32_t root, const ReachedRecords& reached, std::uint64_t walked,
                 TreeListed* listed) {
  FileOrderCursor cursor{files, shape, waiting};
  std::uint64_t users = 0;
  std::uint64_t now = 0;
  UserRecord record;
  for (;;) {
    std::int32_t n = 0;
    const std::uint8_t* bytes = nullptr;
    if (Error read = NextInFileOrder(cursor, &n, &bytes)) return read;
    if (n == 0) break;
    bool zeros = IsAllZeros(bytes, shape.recsize);
    users += zeros ? 0 : 1;
    if (!WasReached(reached, n)) continue;
    std::memcpy(record.bytes, bytes, kUserRecordSize);
    now += RecordTerms(n, LinksOf(record));
  }
  std::int32_t rootNow = 0;
  if (Error read = ReadTreeRoot(files, &rootNow, waiting)) return read;
  listed->fileUsers = users;
  listed->fewer = listed->users < users;
  listed->changed = listed->fewer && (rootNow != root || now != walked);
  return Error{};
}

}  // namespace

Error ListTree(UserFiles& files, std::int32_t root, const Waiting& waiting, RecordSink& sink,
               TreeListed* listed) {
  // The records the file held when it was opened: users that nodes add
  // while the walk goes may be listed or not, as their links are read.
  const UserFileShape atStart = files.shape;
  ListingSource source{files, waiting, sink, root, *listed};
  listed->blanksPut = source.putsBlanks;
  ReachedRecords reached;
  if (root != 0) {
    if (Error walked = WalkInOrder(source, root, reached)) return walked;
  }
  // A walk that reached every record the file held listed every user.
  if (ReachedAmongFirst(reached, atStart.records) >= atStart.records) return Error{};
  return CountUsers(files, waiting, atStart, root, reached, source.linksSum, listed);
}

Error ScanFile(UserFiles& files, const Waiting& waiting, RecordSink& sink, Scanned* scanned) {
  const UserFileShape& shape = files.shape;
  scanned->recsize = shape.recsize;
  scanned->trailing = shape.trailing;
  scanned->trailingAt =
      static_cast<std::uint64_t>(shape.base) + std::uint64_t{shape.records} * shape.recsize;
  return ForEachInFileOrder(
      files, waiting, kEveryRecord,
      [&](std::int32_t n, const UserRecord& record) {
        if (HoldsImpossibleValues(record) && scanned->impossible++ < kImpossibleNamed) {
          scanned->firstImpossible.push_back(n);
        }
        Written written = sink.Put(n, record);
        return written.ok() ? Error{} : OutputError(written);
      },
      [&](std::int32_t) { ++scanned->unused; });
}
