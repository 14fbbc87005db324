// The listing's reads of the user file in blocks: the tree walked from the
// records in memory, or above the bound by their links with the records read
// in batches, lists what a walk that read each record on its own would; a
// record a node holds while the blocks are read is waited for when the walk
// comes to it, and listed as the node left it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/methods.h"
#include "lister/select.h"
#include "lister/walk.h"
#include "recfile/fields.h"
#include "tests/support/bbsdir.h"
#include "tests/support/locker.h"
#include "userfile/reader.h"
#include "userfile/userfiles.h"

namespace {

// The records a listing put, in order.
struct KeptSink : RecordSink {
  std::vector<std::int32_t> numbers;
  std::vector<UserRecord> records;
  bool blanks = true;
  HostError Put(std::int32_t number, const UserRecord& record) override {
    numbers.push_back(number);
    records.push_back(record);
    return HostError{};
  }
  bool ListsBlankRecords() const override { return blanks; }
};

struct Listed {
  Error failure;
  KeptSink sink;
  TreeListed listed;
  int waits = 0;
};

void CountWait(void* context) {
  ++*static_cast<int*>(context);
}

// Lists the BBS's user file as the listing does, whole in memory up to
// wholeBound bytes of records (0: never).
Listed ListWith(const TestBbs& bbs, std::uint64_t wholeBound) {
  Listed result;
  WaitHooks hooks;
  hooks.beforeWait = CountWait;
  hooks.context = &result.waits;
  Waiting waiting;
  waiting.hooks = &hooks;
  UserFiles files;
  result.failure = OpenUserFileAlone(files, bbs.UserPath(), waiting);
  if (result.failure) return result;
  std::int32_t root = 0;
  result.failure = ReadTreeRoot(files, &root, waiting);
  if (!result.failure) {
    result.failure = ListTree(files, root, waiting, result.sink, &result.listed, wholeBound);
  }
  CloseUserFiles(files);
  return result;
}

constexpr std::uint64_t kLinksAlone = 0;

std::string NameOfRecord(const UserRecord& record) {
  return NameOf(record);
}

std::vector<std::string> Names(const std::vector<UserRecord>& records) {
  std::vector<std::string> names;
  for (const UserRecord& record : records) names.push_back(NameOfRecord(record));
  return names;
}

// A tree of count users in shuffled file order, linked by name: enough
// records for several batches, in runs of neighbours and gaps.
void MakeManyUsers(TestBbs& bbs, int count) {
  std::vector<UserRecord> records(static_cast<std::size_t>(count));
  std::vector<int> slots(records.size());
  for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = static_cast<int>(i);
  std::shuffle(slots.begin(), slots.end(), std::mt19937(20270103));
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::string name = "USER " + std::to_string(100000 + slots[i]);
    SetText(records[i], user::name, name);
    SetInt32(records[i], user::calls, slots[i]);
  }
  bbs.users.records = records;
  bbs.users.root = LinkByName(bbs.users.records);
  bbs.Write();
}

void MakeManyUsers9000(TestBbs& bbs) {
  MakeManyUsers(bbs, 9000);
}

// Each record linked left to the one before it: a chain as deep as the
// file is long.
void MakeLeftChain(TestBbs& bbs, int count) {
  std::vector<UserRecord> records(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    SetText(records[static_cast<std::size_t>(i)], user::name, "CHAIN " + std::to_string(1000 + i));
    SetInt32(records[static_cast<std::size_t>(i)], user::left, i);
  }
  bbs.users.records = records;
  bbs.users.root = count;
  bbs.Write();
}

// The sample's users, one of them wiped to zeros where a link reaches it.
void MakeWipedUser(TestBbs& bbs) {
  UserRecord& wiped = bbs.users.records[3];
  std::memset(wiped.bytes, 0, kUserRecordSize);
  bbs.Write();
}

struct Shape {
  const char* name;
  void (*make)(TestBbs& bbs);
};

const Shape kShapes[] = {
    {"the sample", [](TestBbs& bbs) { bbs.Write(); }},
    {"hostile values", MakeHostileUsers},
    {"9,000 users in shuffled file order", MakeManyUsers9000},
    {"a left chain of 5,000", [](TestBbs& bbs) { MakeLeftChain(bbs, 5000); }},
    {"a wiped user", MakeWipedUser},
    {"a loop", MakeTwoRecordLoop},
};

// Whole in memory or by the links alone, the same records in the same order,
// the same counts, the same ending; and, where the tree is sound, its order.
TEST(ListingReads, InMemoryAndByLinksListTheSame) {
  for (const Shape& shape : kShapes) {
    TestBbs bbs;
    shape.make(bbs);
    Listed whole = ListWith(bbs, kWholeFileBound);
    Listed linked = ListWith(bbs, kLinksAlone);
    EXPECT_EQ(whole.sink.numbers, linked.sink.numbers) << shape.name;
    ASSERT_EQ(whole.sink.records.size(), linked.sink.records.size()) << shape.name;
    for (std::size_t i = 0; i < whole.sink.records.size(); ++i) {
      EXPECT_EQ(
          std::memcmp(whole.sink.records[i].bytes, linked.sink.records[i].bytes, kUserRecordSize),
          0)
          << shape.name << ", listed " << i;
    }
    EXPECT_EQ(whole.failure.ok(), linked.failure.ok()) << shape.name;
    EXPECT_EQ(whole.listed.users, linked.listed.users) << shape.name;
    EXPECT_EQ(whole.listed.blanks, linked.listed.blanks) << shape.name;
    EXPECT_EQ(whole.listed.fewer, linked.listed.fewer) << shape.name;
    if (whole.failure.ok()) {
      EXPECT_EQ(Names(whole.sink.records), Names(InOrder(bbs.users))) << shape.name;
    }
  }
  TestBbs looped;
  MakeTwoRecordLoop(looped);
  EXPECT_FALSE(ListWith(looped, kWholeFileBound).failure.ok()) << "a loop ends the listing";
}

// Lists through a selection of the options (a sort, a grouping), as the
// listing does, whole in memory or by the links alone.
Listed ListSelected(const TestBbs& bbs, const ListOptions& options, std::uint64_t wholeBound) {
  Listed result;
  Waiting waiting;
  UserFiles files;
  result.failure = OpenUserFileAlone(files, bbs.UserPath(), waiting);
  if (result.failure) return result;
  std::string counted;
  Output output = MemoryOutput(&counted);
  std::unique_ptr<UserSelection> selection =
      SelectionFor(options, result.sink, output, files, waiting);
  std::int32_t root = 0;
  result.failure = ReadTreeRoot(files, &root, waiting);
  if (!result.failure) {
    result.failure = ListTree(files, root, waiting, *selection, &result.listed, wholeBound);
  }
  if (!result.failure) result.failure = selection->WriteKept();
  CloseUserFiles(files);
  return result;
}

// A sort or a grouping by the links alone, where the pass in file order
// gives the selection its keys and the walk only the records' places, gives
// what it gives from memory: the same records, in the same order.
TEST(ListingReads, SortedAndGroupedByLinksAsInMemory) {
  struct Order {
    const char* sort;
    const char* duplicates;
  };
  const Order kOrders[] = {{"-calls,name", nullptr}, {"name", nullptr}, {nullptr, "msglevel"}};
  for (const Shape& shape : kShapes) {
    TestBbs bbs;
    shape.make(bbs);
    for (const Order& order : kOrders) {
      ListOptions options;
      if (order.sort != nullptr) {
        ASSERT_TRUE(ReadOrderColumns(order.sort, true, &options.sortBy));
      }
      if (order.duplicates != nullptr) {
        ASSERT_TRUE(ReadOrderColumns(order.duplicates, false, &options.sharing));
      }
      options.where = "calls >= 5";
      ASSERT_FALSE(ReadWhere(*options.where, 19960214, &options.whereRead).has_value());
      Listed whole = ListSelected(bbs, options, kWholeFileBound);
      Listed linked = ListSelected(bbs, options, kLinksAlone);
      const std::string what =
          std::string(shape.name) + ", " + (order.sort != nullptr ? order.sort : order.duplicates);
      EXPECT_EQ(whole.failure.ok(), linked.failure.ok()) << what;
      EXPECT_EQ(whole.sink.numbers, linked.sink.numbers) << what;
      EXPECT_EQ(whole.listed.users, linked.listed.users) << what;
      if (shape.make == MakeManyUsers9000) {
        EXPECT_GT(whole.sink.numbers.size(), 1000u) << what;
      }
    }
  }
}

// The name of record n changed, as a node that updates it writes it.
std::vector<std::uint8_t> Renamed(const TestBbs& bbs, std::int32_t n, const std::string& name) {
  UserRecord record = bbs.users.records[static_cast<std::size_t>(n - 1)];
  SetText(record, user::name, name);
  return std::vector<std::uint8_t>(record.bytes, record.bytes + kUserRecordSize);
}

// The records in tree order, with the names of those that nodes renamed.
std::vector<std::string> NamesAfter(
    const TestBbs& bbs, const std::vector<std::pair<std::int32_t, std::string>>& renamed) {
  UserFileImage image = bbs.users;
  for (const auto& [n, name] : renamed) {
    SetText(image.records[static_cast<std::size_t>(n - 1)], user::name, name);
  }
  return Names(InOrder(image));
}

// A node holds a record when the listing reads its block, and writes it
// before it lets go: the walk waits for it when it comes to it, and lists it
// as the node left it, never as the block held it.
TEST(ListingReads, ARecordHeldDuringTheReadsIsWaitedForAndListedAsLeft) {
  for (std::uint64_t bound : {kWholeFileBound, kLinksAlone}) {
    TestBbs bbs;
    MakeManyUsers(bbs, 600);
    const std::int32_t n = 300;
    Locker node(bbs.UserPath(), RecordStart(bbs.users, n), kUserRecordSize, 300, LockKind::kProcess,
                Renamed(bbs, n, "RENAMED BY A NODE"));
    Listed run = ListWith(bbs, bound);
    ASSERT_TRUE(run.failure.ok()) << bound;
    EXPECT_EQ(Names(run.sink.records), NamesAfter(bbs, {{n, "RENAMED BY A NODE"}})) << bound;
    EXPECT_GE(run.waits, 1) << bound << ": the record was waited for";
  }
}

// Two nodes hold records, the one that locked later lower in the file: a
// search of a block's locks that found one lock and stopped would miss the
// other. Both are waited for, and both listed as their nodes left them.
TEST(ListingReads, TwoNodesHoldRecordsAndBothAreWaitedFor) {
  for (std::uint64_t bound : {kWholeFileBound, kLinksAlone}) {
    TestBbs bbs;
    MakeManyUsers(bbs, 200);
    Locker higher(bbs.UserPath(), RecordStart(bbs.users, 150), kUserRecordSize, 250,
                  LockKind::kProcess, Renamed(bbs, 150, "HIGHER"));
    Locker lower(bbs.UserPath(), RecordStart(bbs.users, 20), kUserRecordSize, 350,
                 LockKind::kOpenFile, Renamed(bbs, 20, "LOWER"));
    Listed run = ListWith(bbs, bound);
    ASSERT_TRUE(run.failure.ok()) << bound;
    EXPECT_EQ(Names(run.sink.records), NamesAfter(bbs, {{150, "HIGHER"}, {20, "LOWER"}})) << bound;
  }
}

// The host with a node's write of a whole record put between the search of a
// block's locks and the block's read, as a node that locks, writes and lets go
// in that moment does.
struct WriteAfterSearch {
  static inline const HostMethods* inner = nullptr;
  static inline std::string path;
  static inline std::uint64_t at = 0;
  static inline std::vector<std::uint8_t> bytes;
  static inline bool written = false;

  static HostError ProbeLock(const HostFile& file, std::uint64_t start, std::uint64_t length,
                             HostRange* found) {
    HostError probed = inner->probeLock(file, start, length, found);
    if (!written && probed.ok() && start <= at && at + bytes.size() <= start + length) {
      written = true;
      int fd = open(path.c_str(), O_WRONLY);
      EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)),
                static_cast<ssize_t>(bytes.size()));
      close(fd);
    }
    return probed;
  }
};

// A record rewritten after the search and before the read is read whole, in
// the one read: the listing shows the node's record, every byte of it, not
// part of the old one.
TEST(ListingReads, ARecordRewrittenBetweenTheSearchAndTheReadIsListedWhole) {
  for (std::uint64_t bound : {kWholeFileBound, kLinksAlone}) {
    TestBbs bbs;
    MakeManyUsers(bbs, 600);
    const std::int32_t n = 400;
    UserRecord rewritten = bbs.users.records[static_cast<std::size_t>(n - 1)];
    SetText(rewritten, user::name, "REWRITTEN");
    SetText(rewritten, user::alias, "EVERY FIELD");
    SetInt32(rewritten, user::calls, 424242);
    WriteAfterSearch::inner = &Host();
    WriteAfterSearch::path = bbs.UserPath();
    WriteAfterSearch::at = RecordStart(bbs.users, n);
    WriteAfterSearch::bytes.assign(rewritten.bytes, rewritten.bytes + kUserRecordSize);
    WriteAfterSearch::written = false;
    HostMethods methods = Host();
    methods.probeLock = WriteAfterSearch::ProbeLock;
    UseHost(methods);
    Listed run = ListWith(bbs, bound);
    UseHost(*WriteAfterSearch::inner);
    ASSERT_TRUE(WriteAfterSearch::written) << bound;
    ASSERT_TRUE(run.failure.ok()) << bound;
    auto at = std::find(run.sink.numbers.begin(), run.sink.numbers.end(), n);
    ASSERT_NE(at, run.sink.numbers.end()) << bound;
    const UserRecord& listed =
        run.sink.records[static_cast<std::size_t>(at - run.sink.numbers.begin())];
    EXPECT_EQ(std::memcmp(listed.bytes, rewritten.bytes, kUserRecordSize), 0) << bound;
  }
}

// A host that keeps every read off a range another program has locked, as
// Windows does, and tells of no lock when asked: a node holds one record,
// writes it and lets go once three reads of that record alone have been
// refused.
struct ReadsKeptOffALock {
  static inline const HostMethods* inner = nullptr;
  static inline std::string path;
  static inline std::uint64_t at = 0;
  static inline std::vector<std::uint8_t> update;
  static inline int refusedAlone = 0;
  static inline int reads = 0;

  static HostError ProbeLock(const HostFile&, std::uint64_t, std::uint64_t, HostRange*) {
    return HostError{};
  }
  static HostError ReadAt(const HostFile& file, std::uint64_t position, void* buffer,
                          std::size_t count, std::size_t* done) {
    ++reads;
    const bool meets = position < at + kUserRecordSize && at < position + count;
    if (meets && refusedAlone < 3) {
      if (count <= kUserRecordSize && ++refusedAlone == 3) {
        int fd = open(path.c_str(), O_WRONLY);
        EXPECT_EQ(pwrite(fd, update.data(), update.size(), static_cast<off_t>(at)),
                  static_cast<ssize_t>(update.size()));
        close(fd);
      }
      return HostError{kDosLockViolation, HostReason::kLocked};
    }
    return inner->readAt(file, position, buffer, count, done);
  }
};

// Where the host refuses a read that meets a lock, the block's read is split
// until the held record is found, the other records of the block are taken
// from the halves' reads, and the held one is waited for and listed as the
// node left it.
TEST(ListingReads, WhereReadsAreKeptOffALockTheBlockIsSplitToTheHeldRecord) {
  for (std::uint64_t bound : {kWholeFileBound, kLinksAlone}) {
    TestBbs bbs;
    MakeManyUsers(bbs, 600);
    const std::int32_t n = 100;
    ReadsKeptOffALock::inner = &Host();
    ReadsKeptOffALock::path = bbs.UserPath();
    ReadsKeptOffALock::at = RecordStart(bbs.users, n);
    ReadsKeptOffALock::update = Renamed(bbs, n, "LET GO");
    ReadsKeptOffALock::refusedAlone = 0;
    ReadsKeptOffALock::reads = 0;
    HostMethods methods = Host();
    methods.probeLock = ReadsKeptOffALock::ProbeLock;
    methods.readAt = ReadsKeptOffALock::ReadAt;
    UseHost(methods);
    Listed run = ListWith(bbs, bound);
    UseHost(*ReadsKeptOffALock::inner);
    ASSERT_TRUE(run.failure.ok()) << bound;
    EXPECT_EQ(Names(run.sink.records), NamesAfter(bbs, {{n, "LET GO"}})) << bound;
    EXPECT_GE(run.waits, 1) << bound << ": the record was waited for";
    // The blocks, the splits down to the held record (two reads a level)
    // and its own reads: far from a read a record.
    EXPECT_LT(ReadsKeptOffALock::reads, 150) << bound;
  }
}

}  // namespace
