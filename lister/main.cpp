// userlist: lists the BBS user file, one line per user in the order of the
// user tree, as fixed-column report lines or delimited export lines.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/config.h"
#include "config/multitask.h"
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
  SetOutputFailureHandler(OnOutputFailure);
  BindLineSink(OutputBytes);
}

[[noreturn]] void CouldNotOpen() {
  OutputLine("Could not open CONFIG File.");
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
  OutputLine(line);
  EndProgram(kExitDamagedTree);
}

// The records whose left subtree is being listed, with the record being
// visited, are the walk's current path. The set is a bitmap by record number,
// as large as the file's record count, so it costs one bit per record and a
// test per link.
struct PathSet {
  std::vector<std::uint64_t> words;
  std::uint32_t limit = 0;  // record numbers 1 to limit are tracked
};

bool OnPath(const PathSet& path, std::int32_t n) {
  if (n < 1 || static_cast<std::uint32_t>(n) > path.limit) return false;
  std::uint32_t bit = static_cast<std::uint32_t>(n) - 1;
  return (path.words[bit / 64] >> (bit % 64)) & 1u;
}

void MarkOnPath(PathSet& path, std::int32_t n, bool on) {
  if (n < 1 || static_cast<std::uint32_t>(n) > path.limit) return;
  std::uint32_t bit = static_cast<std::uint32_t>(n) - 1;
  std::uint64_t mask = std::uint64_t{1} << (bit % 64);
  path.words[bit / 64] = on ? path.words[bit / 64] | mask : path.words[bit / 64] & ~mask;
}

// The walk's state is module state, like the record buffer: the program ends
// from inside the walk (a failed read, a damaged tree), and nothing of the
// walk needs to be undone when it does.
struct Walk {
  std::vector<std::int32_t> pending;  // records whose left subtree is being listed
  PathSet path;
  std::uint32_t knownRecords = 0;  // what the user file held when last asked
  std::uint32_t visits = 0;
};
Walk TheWalk;

void KnowRecords(Walk& walk) {
  walk.knownRecords = UserRecordCount();
  walk.path.limit = walk.knownRecords;
  walk.path.words.resize((walk.knownRecords + 63) / 64, 0);
}

// In a sound tree each record is visited once, so a walk that visits more
// records than the file holds (a loop through right links, a link into a
// subtree already listed) is damage. The file may have grown since it was
// last counted.
void Visit(Walk& walk, std::int32_t n) {
  // The read comes first: a link to a record that cannot be read is the
  // record-file library's failure, with its report.
  ReadUserRecord(n, RecordBuffer);
  if (++walk.visits > walk.knownRecords) {
    KnowRecords(walk);
    if (walk.visits > walk.knownRecords) {
      char what[96];
      std::snprintf(what, sizeof what, "record %ld is visit %lu of a tree of %lu records",
                    static_cast<long>(n), static_cast<unsigned long>(walk.visits),
                    static_cast<unsigned long>(walk.knownRecords));
      DamagedTree(what);
    }
  }
}

void CheckLink(const Walk& walk, std::int32_t from, std::int32_t to) {
  if (to != from && !OnPath(walk.path, to)) return;
  char what[96];
  std::snprintf(what, sizeof what, "record %ld links back to record %ld on its own path",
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
  walk.path.words.assign(walk.path.words.size(), 0);
  walk.visits = 0;
  KnowRecords(walk);
  std::int32_t n = root;
  for (;;) {
    Visit(walk, n);
    std::int32_t left = ReadInt32(RecordBuffer, user::left);
    if (left != 0) {
      CheckLink(walk, n, left);
      MarkOnPath(walk.path, n, true);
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
      MarkOnPath(walk.path, n, false);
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
