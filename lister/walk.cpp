// The listing's walk and scan over the user file's reader.
#include "lister/walk.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>

#include "host/largebytes.h"

namespace {

// The most visits a batch holds, above the bound: their records take
// 256 bytes each while the batch is read.
constexpr std::size_t kBatchRecords = 4096;
// The visits listed at a time from memory.
constexpr std::size_t kBatchInMemory = 32;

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

// How long a second look at a changed tree waits: a node writes a
// rotation's three links, or a user and its link, in a moment.

// The pause before a second look: what has been listed goes out first, as
// before every wait.
void PauseForASecondLook(const Waiting& waiting) {
  if (waiting.hooks != nullptr && waiting.hooks->beforeWait != nullptr) {
    waiting.hooks->beforeWait(waiting.hooks->context);
  }
  WaitTicks(waiting.timerMethod, kSecondLookTicks);
}

// The links of the records a walk reached, read again now in file order and
// summed in the terms the walk added them: a record whose left subtree the
// walk is in (pending, in order) by the left link it went down, every other
// by its links and its left link; and the file's users.
struct LinksNow {
  std::uint64_t sum = 0;
  std::uint64_t users = 0;
};
Error ReadLinksNow(UserFiles& files, const Waiting& waiting, const UserFileShape& shape,
                   const ReachedRecords& reached, const std::vector<std::int32_t>& pending,
                   LinksNow* now) {
  FileOrderCursor cursor{files, shape, waiting};
  UserRecord record;
  return EachInFileOrder(cursor, [&](std::int32_t n, const std::uint8_t* bytes) {
    now->users += IsAllZeros(bytes, shape.recsize) ? 0 : 1;
    if (!WasReached(reached, n)) return true;
    std::memcpy(record.bytes, bytes, kUserRecordSize);
    TreeLinks links = LinksOf(record);
    if (std::binary_search(pending.begin(), pending.end(), n)) {
      now->sum += links.left != 0 ? LeftTerm(n, links.left) : 0;
    } else {
      now->sum += RecordTerms(n, links);
    }
    return true;
  });
}

// The user file as the listing's pass read it, in blocks of many records:
// the records themselves up to the bound, their links alone above it.
struct TreeInMemory {
  std::uint32_t records = 0;  // the records the file held when the pass read it
  std::uint16_t recsize = 0;
  bool whole = false;
  LargeBytes bytes;  // whole: every record, the file's record size each
  // Every record's links, apart from its bytes: the walk goes by these alone,
  // in eight bytes a record that stay in the processor's cache.
  std::vector<TreeLinks> links;
  // Records another node held when the pass came to them: each is read on
  // its own, waiting for the node, when the walk comes to it.
  RecordSet leftHeld;
  // Records read after the pass: added to the file since.
  std::unordered_map<std::int32_t, UserRecord> later;
  // By the links alone, for a sink that looks at the records in file order:
  // the records of all zeros.
  RecordSet zeros;
};

Error ReadTreeIntoMemory(UserFiles& files, const Waiting& waiting, std::uint64_t wholeBound,
                         RecordSink& sink, TreeInMemory* memory) {
  const UserFileShape& shape = files.shape;
  memory->records = shape.records;
  memory->recsize = shape.recsize;
  const std::uint64_t size = std::uint64_t{shape.records} * shape.recsize;
  // Where the host has not the memory for the records, their links do.
  if (size <= wholeBound) memory->bytes = AllocateLarge(static_cast<std::size_t>(size));
  memory->whole = memory->bytes != nullptr;
  memory->leftHeld = RecordSetFor(shape.records);
  memory->links.resize(shape.records);
  if (!memory->whole) {
    FileOrderCursor cursor{files, shape, waiting, &memory->leftHeld};
    const bool looks = sink.LooksInFileOrder();
    if (looks) memory->zeros = RecordSetFor(shape.records);
    UserRecord record;
    return EachInFileOrder(cursor, [&](std::int32_t n, const std::uint8_t* bytes) {
      memory->links[static_cast<std::size_t>(n - 1)] = LinksAt(bytes);
      if (!looks || HasRecord(memory->leftHeld, n)) return true;
      std::memcpy(record.bytes, bytes, kUserRecordSize);
      if (IsAllZeros(record.bytes, kUserRecordSize)) static_cast<void>(AddRecord(memory->zeros, n));
      sink.Look(n, record);
      return true;
    });
  }
  const std::uint16_t perRead = RecordsPerRead(files);
  std::vector<std::int32_t> held;
  for (std::uint32_t first = 1; first <= shape.records; first += perRead) {
    const std::uint32_t left = shape.records - first + 1;
    const auto count = static_cast<std::uint16_t>(left < perRead ? left : perRead);
    std::uint8_t* into = memory->bytes.get() + std::size_t{first - 1} * shape.recsize;
    held.clear();
    if (Error read = ReadRecordsAroundLocks(files, shape, static_cast<std::int32_t>(first), count,
                                            into, waiting, &held)) {
      return read;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
      memory->links[first - 1 + i] = LinksAt(into + std::size_t{i} * shape.recsize);
    }
    for (std::int32_t n : held) static_cast<void>(AddRecord(memory->leftHeld, n));
  }
  return Error{};
}

// A visit the walk made, to be listed when its batch is read: the record and
// the link that reached it.
struct Visited {
  std::int32_t record = 0;
  std::int32_t holder = 0;
  LinkSide side = LinkSide::kRoot;
};

// The walk's records from memory, as the pass read them; a record the pass
// could not read, or one added since, read from the file as the walk comes
// to it. Above the bound the walk goes by the links in memory and its visits
// are listed in batches, each batch's records read in file order, in runs.
struct ListingSource {
  UserFiles& files;
  const Waiting& waiting;
  RecordSink& sink;
  std::int32_t root;
  TreeListed& listed;
  const ReachedRecords& reached;
  TreeInMemory& memory;
  const bool putsBlanks = sink.ListsBlankRecords();
  // By the links alone, a sink that looks at the records in file order takes
  // the walk's numbers only: set once the pass has read the file.
  bool numbersOnly = false;
  UserRecord record = {};
  // Of the links of the records visited, as followed: each record's links
  // when visited, and the left link it had when entered.
  std::uint64_t linksSum = 0;
  std::vector<Visited> batch = {};
  std::vector<UserRecord> inFileOrder = {};  // a batch's records as read
  static constexpr std::uint32_t kNoPlace = 0xFFFFFFFFu;

  bool InMemory(std::int32_t n) const {
    return static_cast<std::uint32_t>(n) <= memory.records && !HasRecord(memory.leftHeld, n);
  }
  const std::uint8_t* BytesOf(std::int32_t n) const {
    return memory.bytes.get() + static_cast<std::size_t>(n - 1) * memory.recsize;
  }

  // Record n read now, for a record the pass could not read or did not
  // find: what was visited goes out first, as before every wait.
  Error ReadNow(std::int32_t n, UserRecord* now) {
    if (Error flushed = Flush()) return flushed;
    if (Error read = ReadRecordOf(files, files.shape, n, *now, waiting)) return read;
    if (numbersOnly) {
      if (IsAllZeros(now->bytes, kUserRecordSize)) static_cast<void>(AddRecord(memory.zeros, n));
      sink.Look(n, *now);
    }
    if (static_cast<std::uint32_t>(n) > memory.records) {
      memory.later[n] = *now;
      return Error{};
    }
    RemoveRecord(memory.leftHeld, n);
    if (memory.whole) {
      std::memcpy(memory.bytes.get() + static_cast<std::size_t>(n - 1) * memory.recsize, now->bytes,
                  kUserRecordSize);
    }
    memory.links[static_cast<std::size_t>(n - 1)] = LinksOf(*now);
    return Error{};
  }

  Error Links(std::int32_t n, TreeLinks* links) {
    if (InMemory(n)) [[likely]] {
      *links = memory.links[static_cast<std::size_t>(n - 1)];
      return Error{};
    }
    if (auto found = memory.later.find(n); found != memory.later.end()) {
      *links = LinksOf(found->second);
      return Error{};
    }
    UserRecord now;
    if (Error read = ReadNow(n, &now)) return read;
    *links = LinksOf(now);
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
    if (Error read = Links(link.target, links)) return read;
    if (links->left != 0) linksSum += LeftTerm(link.target, links->left);
    return Error{};
  }
  Error Return(std::int32_t n, TreeLinks* links) { return Links(n, links); }

  // Visits are listed a batch at a time: from memory a few, so that the
  // records ahead are fetched into the cache while one is formatted; from
  // the file many, so that the reads take in neighbours.
  Error Visit(std::int32_t n, const WalkLink& last) {
    if (numbersOnly) return PutNumber(Visited{n, last.holder, last.side});
    batch.push_back(Visited{n, last.holder, last.side});
    return batch.size() < (memory.whole ? kBatchInMemory : kBatchRecords) ? Error{} : Flush();
  }

  Error FlushFromMemory() {
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0; i < batch.size() && i < kAhead; ++i) Prefetch(batch[i].record);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (i + kAhead < batch.size()) Prefetch(batch[i + kAhead].record);
      const std::int32_t n = batch[i].record;
      if (InMemory(n)) [[likely]] {
        std::memcpy(record.bytes, BytesOf(n), kUserRecordSize);
      } else {
        record = memory.later.at(n);
      }
      if (Error put = Put(batch[i], record)) return put;
    }
    batch.clear();
    return Error{};
  }
  void Prefetch(std::int32_t n) const {
    if (static_cast<std::uint32_t>(n) > memory.records) return;
    const std::uint8_t* bytes = BytesOf(n);
    for (std::size_t line = 0; line < kUserRecordSize; line += 64) __builtin_prefetch(bytes + line);
  }

  // A record's number in its place, for a sink that has looked at the
  // record already; what the listing counts, as Put counts it.
  Error PutNumber(const Visited& visit) {
    const std::int32_t n = visit.record;
    const bool known = static_cast<std::uint32_t>(n) <= memory.records;
    const TreeLinks links =
        known ? memory.links[static_cast<std::size_t>(n - 1)] : LinksOf(memory.later.at(n));
    const bool zeros =
        known ? HasRecord(memory.zeros, n) : IsAllZeros(memory.later.at(n).bytes, kUserRecordSize);
    if (!Counted(visit, links, zeros)) return Error{};
    HostError written = sink.PutNumber(n);
    return written.ok() ? Error{} : OutputFailure(written);
  }

  // What the listing counts of a record in its place: its links as
  // followed, and a record of zeros or a user; whether the sink takes it. A
  // record of zeros has no user to put in a typed export. It has no left
  // subtree either: the link the walk followed last is the one that reached
  // it.
  bool Counted(const Visited& visit, TreeLinks links, bool zeros) {
    linksSum += LinksTerm(visit.record, links);
    if (zeros) [[unlikely]] {
      if (listed.blanks++ < kBlanksNamed) {
        listed.firstBlanks.push_back(BlankReached{visit.record, visit.holder, visit.side});
      }
      return putsBlanks;
    }
    ++listed.users;
    return true;
  }

  Error Put(const Visited& visit, const UserRecord& listedRecord) {
    if (!Counted(visit, LinksOf(listedRecord), IsAllZeros(listedRecord.bytes, kUserRecordSize))) {
      return Error{};
    }
    HostError written = sink.Put(visit.record, listedRecord);
    return written.ok() ? Error{} : OutputFailure(written);
  }

  // The batch's records, read in file order (ReadRecordsInFileOrder), then
  // listed in the walk's order; a record a node held is read again on its
  // own, waiting for the node.
  Error Flush() {
    if (batch.empty()) return Error{};
    if (memory.whole) return FlushFromMemory();
    std::vector<std::uint32_t> order(batch.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return batch[a].record < batch[b].record; });
    // Records added since the pass were read on their own already.
    std::size_t known = order.size();
    while (known > 0 &&
           static_cast<std::uint32_t>(batch[order[known - 1]].record) > memory.records) {
      --known;
    }
    std::vector<std::int32_t> numbers(known);
    for (std::size_t k = 0; k < known; ++k) numbers[k] = batch[order[k]].record;
    inFileOrder.resize(known);
    std::vector<bool> held(known, false);
    if (Error read = ReadRecordsInFileOrder(files, files.shape, numbers, inFileOrder.data(), held,
                                            waiting)) {
      return read;
    }
    std::vector<std::uint32_t> place(batch.size(), kNoPlace);
    for (std::size_t k = 0; k < known; ++k) {
      if (!held[k]) place[order[k]] = static_cast<std::uint32_t>(k);
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const Visited& visit = batch[i];
      if (place[i] != kNoPlace) {
        if (Error put = Put(visit, inFileOrder[place[i]])) return put;
        continue;
      }
      if (auto found = memory.later.find(visit.record); found != memory.later.end()) {
        record = found->second;
      } else if (Error read = ReadRecordOf(files, files.shape, visit.record, record, waiting)) {
        return read;
      }
      if (Error put = Put(visit, record)) return put;
    }
    batch.clear();
    return Error{};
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
  Error Unfollowed(const WalkLink& link, LinkFault why, std::span<const PendingRecord> pending) {
    if (Error flushed = Flush()) return flushed;
    LinkFacts facts{link.holder, NameRead(link.holder), link.side, link.target, {}};
    FileAttempt file = AttemptOn(files.user.file, HostError{kDosShortRead, HostReason::kEndOfFile});
    if (why == LinkFault::kBelowOne || why == LinkFault::kPastTheEnd) {
      std::uint32_t records = files.shape.records;
      std::string changed = SecondLook(link, why, pending);
      return Error::Of(BrokenLink{std::move(file), std::move(facts), records, std::move(changed)});
    }
    facts.toName = NameRead(link.target);
    file.dos = kDosOk;
    file.reason = HostReason::kNone;
    std::uint64_t position = RecordPosition(files.shape, link.target);
    std::string changed = SecondLook(link, why, pending);
    return Error::Of(TreeLoop{std::move(file), std::move(facts), position, std::move(changed)});
  }

  // Record n's links as they stand now; false when it cannot be read.
  bool LinksNowOf(std::int32_t n, TreeLinks* links) {
    UserRecord now;
    if (n < 1 || DecodeLink(files.shape, n) != LinkFault::kNone ||
        !ReadRecordOf(files, files.shape, n, now, waiting).ok()) {
      return false;
    }
    *links = LinksOf(now);
    return true;
  }

  // The right links from record `from` as they stand now, which the walk
  // followed to record `to`: what changed, or nothing; *onPath tells whether
  // the target of the link is among them.
  std::string RightLinksNow(std::int32_t from, std::int32_t to, std::int32_t target, bool* onPath) {
    std::int32_t at = from;
    // No path of right links is longer than the records the walk reached.
    for (std::uint64_t steps = 0;; ++steps) {
      *onPath |= at == target;
      if (at == to) return std::string();
      TreeLinks links;
      if (steps > reached.count || !LinksNowOf(at, &links) || links.right == 0) {
        return "the right links from record " + std::to_string(from) + " lead to record " +
               std::to_string(to) + " no more, as the walk followed them";
      }
      at = links.right;
    }
  }

  // The walk's path again, from the root to the link's holder, as the links
  // stand now: the left link of each record the walk went down left from
  // (the walk kept those), and the right links between them, which must
  // still lead from one to the next; and the holder's link. What changed, or
  // nothing; *onPath tells whether the link's target is on the path.
  std::string PathNow(const WalkLink& link, std::span<const PendingRecord> pending, bool* onPath) {
    std::int32_t at = root;
    for (const PendingRecord& down : pending) {
      if (std::string changed = RightLinksNow(at, down.record, link.target, onPath);
          !changed.empty()) {
        return changed;
      }
      TreeLinks links;
      if (LinksNowOf(down.record, &links) && links.left != down.left) {
        return "record " + std::to_string(down.record) + " links left to record " +
               std::to_string(links.left) + " now, not record " + std::to_string(down.left);
      }
      at = down.left;
    }
    // A left link's holder is the last record gone down from, its link the
    // one kept.
    if (link.side != LinkSide::kRight) return std::string();
    if (std::string changed = RightLinksNow(at, link.holder, link.target, onPath);
        !changed.empty()) {
      return changed;
    }
    TreeLinks links;
    if (!LinksNowOf(link.holder, &links) || links.right == link.target) return std::string();
    return "record " + std::to_string(link.holder) + " links right to record " +
           std::to_string(links.right) + " now, not record " + std::to_string(link.target);
  }

  // A link that ends the walk is looked at again, after a short pause, as
  // the check looks twice: a node that was writing the tree (a rotation
  // caught half-way, a user linked in) has changed the root, the size, or a
  // link on the walk's path from the root to the link's holder since, and
  // then the tree changed while it was listed, which is no damage. A link
  // to a record the walk reached before by another path (two links to one
  // subtree) has that path among the records reached: their links are read
  // again too. What changed, or nothing.
  std::string SecondLook(const WalkLink& link, LinkFault why,
                         std::span<const PendingRecord> pending) {
    PauseForASecondLook(waiting);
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
    bool onPath = false;
    if (std::string changed = PathNow(link, pending, &onPath); !changed.empty()) return changed;
    if (why != LinkFault::kReachedBefore || onPath) return std::string();
    std::vector<std::int32_t> entered;
    for (const PendingRecord& each : pending) entered.push_back(each.record);
    std::sort(entered.begin(), entered.end());
    LinksNow now;
    if (!ReadLinksNow(files, waiting, files.shape, reached, entered, &now).ok() ||
        now.sum == linksSum) {
      return std::string();
    }
    return "records the walk had read hold other links now";
  }
};

// The file's users, and whether the records the walk listed still hold the
// links it followed and the tree the root it began at: where they do not, a
// node changed the tree while it was listed, and the users it missed are no
// fault of the file. Before it tells that the links reach no more, it
// looks again after a short pause, as the check does: a rotation caught
// half-way is done by then.
Error CountUsers(UserFiles& files, const Waiting& waiting, const UserFileShape& shape,
                 std::int32_t root, const ReachedRecords& reached, std::uint64_t walked,
                 TreeListed* listed) {
  for (int look = 1; look <= 2; ++look) {
    if (look == 2) PauseForASecondLook(waiting);
    LinksNow now;
    if (Error read = ReadLinksNow(files, waiting, shape, reached, {}, &now)) return read;
    std::int32_t rootNow = 0;
    if (Error read = ReadTreeRoot(files, &rootNow, waiting)) return read;
    listed->fileUsers = now.users;
    listed->fewer = listed->users < now.users;
    listed->changed = listed->fewer && (rootNow != root || now.sum != walked);
    if (!listed->fewer || listed->changed) return Error{};
  }
  return Error{};
}

}  // namespace

Error ListTree(UserFiles& files, std::int32_t root, const Waiting& waiting, RecordSink& sink,
               TreeListed* listed, std::uint64_t wholeBound) {
  // The records the file held when it was opened: users that nodes add
  // while the walk goes may be listed or not, as their links are read.
  const UserFileShape atStart = files.shape;
  ReachedRecords reached;
  TreeInMemory memory;
  ListingSource source{files, waiting, sink, root, *listed, reached, memory};
  listed->blanksPut = source.putsBlanks;
  if (root != 0) {
    if (Error read = ReadTreeIntoMemory(files, waiting, wholeBound, sink, &memory)) return read;
    source.numbersOnly = !memory.whole && sink.LooksInFileOrder();
    if (Error walked = WalkInOrder(source, root, reached)) return walked;
    if (Error flushed = source.Flush()) return flushed;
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
        HostError written = sink.Put(n, record);
        return written.ok() ? Error{} : OutputFailure(written);
      },
      [&](std::int32_t) { ++scanned->unused; });
}

Error OutputFailure(const HostError& written) {
  return Error::Of(OutputFailed{written.dos, written.reason == HostReason::kReaderGone,
                                written.reason == HostReason::kReadOnly,
                                SystemErrorText(written.system)});
}
