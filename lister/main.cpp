// userlist: lists the BBS user file, one line per user in the order of the
// user tree, as fixed-column report lines or delimited export lines.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "config/config.h"
#include "config/multitask.h"
#include "host/doserror.h"
#include "host/process.h"
#include "host/stdstreams.h"
#include "lister/delimitedline.h"
#include "lister/fixedline.h"
#include "lister/legend.h"
#include "lister/linesink.h"
#include "lister/options.h"
#include "lister/userrecord.h"
#include "recfile/recordfile.h"
#include "recfile/userfiles.h"

namespace {

// Exit codes of this driver. The original ended with 0 after "Could not open
// CONFIG File.", which no script could tell from a listing; a damaged tree
// ends in order with a code of its own.
constexpr int kExitListed = 0;
constexpr int kExitCouldNotOpen = 3;
constexpr int kExitDamagedTree = 4;

// The one record buffer of the program: every read of the walk overwrites it.
UserRecord RecordBuffer;

void OnOutputFailure(std::uint16_t result) {
  RunTimeError(result, "standard output");
}

void StartRunTime() {
  BeginProgram();
  std::uint16_t streams = TakeStandardStreams();
  if (streams != kDosOk) RunTimeError(streams, "standard streams");
  SetOutputFailureHandler(OnOutputFailure);
  BindLineSink(OutputBytes);
}

[[noreturn]] void CouldNotOpen() {
  FailureLine("Could not open CONFIG File.");
  EndProgram(kExitCouldNotOpen);
}

void ExamineArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "/l") == 0 || std::strcmp(argument, "/L") == 0) WriteLegend();
    if (std::strcmp(argument, "/d") == 0 || std::strcmp(argument, "/D") == 0) DelimitedMode = true;
    if (std::strcmp(argument, "//") == 0) DateSeparator = '/';
  }
}

[[noreturn]] void DamagedTree(const char* what) {
  char line[200];
  std::snprintf(line, sizeof line, "TREE Error: %s on file %s", what, FileNameOf(UserFile.file));
  FailureLine(line);
  EndProgram(kExitDamagedTree);
}

// The records the walk has reached, by their byte position in the file: two
// record numbers that wrap to the same position are one record. A position
// on the file's grid of records (base plus a multiple of the record size)
// is one bit of a bitmap indexed by position / record size, which costs one
// bit per record of the file; a record off that grid can only come from a
// record number that wraps past 4 GiB with a record size that does not
// divide it, and such records are kept apart in a set.
struct ReachedSet {
  std::vector<std::uint64_t> words;
  std::set<std::uint32_t> offGrid;
  std::uint32_t recsize = 1;
  std::int32_t base = 0;
};

bool OnGrid(const ReachedSet& reached, std::uint32_t position) {
  std::int64_t distance = static_cast<std::int64_t>(position) - reached.base;
  return distance % reached.recsize == 0;
}

bool WasReached(const ReachedSet& reached, std::uint32_t position) {
  if (!OnGrid(reached, position)) return reached.offGrid.count(position) != 0;
  std::uint32_t bit = position / reached.recsize;
  if (bit / 64 >= reached.words.size()) return false;
  return (reached.words[bit / 64] >> (bit % 64)) & 1u;
}

// Only positions that have been read are marked, so the bitmap never grows
// beyond the file's records.
void MarkReached(ReachedSet& reached, std::uint32_t position) {
  if (!OnGrid(reached, position)) {
    reached.offGrid.insert(position);
    return;
  }
  std::uint32_t bit = position / reached.recsize;
  if (bit / 64 >= reached.words.size()) reached.words.resize(bit / 64 + 1, 0);
  reached.words[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

// The walk's state is module state, like the record buffer: the program ends
// from inside the walk (a failed read, a damaged tree), and nothing of the
// walk needs to be undone when it does.
struct Walk {
  std::vector<std::int32_t> pending;  // records whose left subtree is being listed
  ReachedSet reached;
};
Walk TheWalk;

void Visit(Walk& walk, std::int32_t n) {
  ReadUserRecord(n, RecordBuffer);
  MarkReached(walk.reached, RecordPosition(UserFile, n));
}

// In a sound tree every record is reached by one link only. A link to a
// record the walk has reached already (a loop, or two links to one subtree)
// would list records again or never end, so it ends the walk; the verdict
// depends on the links alone, not on what else the file holds.
void CheckLink(const Walk& walk, std::int32_t from, std::int32_t to) {
  if (!WasReached(walk.reached, RecordPosition(UserFile, to))) return;
  char what[96];
  std::snprintf(what, sizeof what,
                "record %ld links to record %ld, which the walk has reached before,",
                static_cast<long>(from), static_cast<long>(to));
  DamagedTree(what);
}

void WriteRecordLine() {
  if (DelimitedMode) {
    WriteDelimitedLine(RecordBuffer);
  } else {
    WriteFixedLine(RecordBuffer);
  }
}

// Lists the subtree of record n in order: left subtree, record, right
// subtree. An explicit stack of record numbers stands in for the recursion,
// so the depth of a tree is limited by memory only, four bytes a level. A
// record with a left subtree is read again after it, since that walk has
// overwritten the one buffer; its right link is taken from that second read.
void WalkUserTree(std::int32_t root) {
  Walk& walk = TheWalk;
  walk.pending.clear();
  walk.reached = ReachedSet{};
  walk.reached.recsize = UserFile.recsize;
  walk.reached.base = UserFile.base;
  std::int32_t n = root;
  for (;;) {
    Visit(walk, n);
    std::int32_t left = ReadInt32(RecordBuffer, user::left);
    if (left != 0) {
      CheckLink(walk, n, left);
      walk.pending.push_back(n);
      n = left;
      continue;
    }
    for (;;) {
      WriteRecordLine();
      std::int32_t right = ReadInt32(RecordBuffer, user::right);
      if (right != 0) {
        CheckLink(walk, n, right);
        n = right;
        break;
      }
      if (walk.pending.empty()) return;
      n = walk.pending.back();
      walk.pending.pop_back();
      ReadUserRecord(n, RecordBuffer);
    }
  }
}

}  // namespace

// The whole run of userlist; it ends the program and never returns.
[[noreturn]] void UserlistMain(int argc, char** argv) {
  StartRunTime();
  DetectMultitasker();
  StartConfiguration();
  StartRecordFiles();
  StartUserFiles();

  if (!OpenConfiguration(kOpenConfig | kOpenNodes)) CouldNotOpen();
  if (!OpenUserFiles()) CouldNotOpen();
  DelimitedMode = false;
  DateSeparator = '-';
  ExamineArguments(argc, argv);
  std::int32_t root = UserTreeRoot();
  if (root != 0) WalkUserTree(root);
  CloseUserFiles();
  CloseConfiguration();
  EndProgram(kExitListed);
}

// The fuzzer runs the program in its own process, many times over.
#ifndef USERLIST_IN_PROCESS
int main(int argc, char** argv) {
  UserlistMain(argc, argv);
}
#endif
