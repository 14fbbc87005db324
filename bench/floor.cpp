// floor: the least a listing can cost in this design. It opens the files
// userlist opens, makes the same positioned reads with the same lock probes in
// the same order (one per record visit, a second after a left subtree), and
// writes as many bytes to standard output through the same buffer, but
// formats nothing and checks nothing of the tree.
//   floor --bytes TOTAL --records N     (run in the BBS folder, as userlist)
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/config.h"
#include "config/multitask.h"
#include "host/process.h"
#include "host/stdstreams.h"
#include "lister/userrecord.h"
#include "recfile/recordfile.h"
#include "recfile/userfiles.h"

namespace {

UserRecord Buffer;
char Blank[4096];

void OnOutputFailure(std::uint16_t result) {
  RunTimeError(result, "standard output");
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long total = 0, records = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--bytes") == 0) total = std::strtoull(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--records") == 0) records = std::strtoull(argv[i + 1], nullptr, 10);
  }
  if (records == 0) records = 1;
  std::size_t perRecord = static_cast<std::size_t>(total / records);
  if (perRecord > sizeof Blank) perRecord = sizeof Blank;
  std::memset(Blank, ' ', sizeof Blank);
  unsigned long long written = 0;

  SetOutputFailureHandler(OnOutputFailure);
  DetectMultitasker();
  StartConfiguration();
  StartRecordFiles();
  StartUserFiles();
  if (!OpenConfiguration(kOpenConfig | kOpenNodes) || !OpenUserFiles()) EndProgram(3);

  std::vector<std::int32_t> pending;
  std::int32_t n = UserTreeRoot();
  while (n != 0) {
    ReadUserRecord(n, Buffer);
    std::int32_t left = ReadInt32(Buffer, user::left);
    if (left != 0) {
      pending.push_back(n);
      n = left;
      continue;
    }
    for (;;) {
      OutputBytes(Blank, perRecord);
      written += perRecord;
      n = ReadInt32(Buffer, user::right);
      if (n != 0 || pending.empty()) break;
      n = pending.back();
      pending.pop_back();
      ReadUserRecord(n, Buffer);
    }
  }
  while (written < total) {
    std::size_t piece =
        total - written < sizeof Blank ? static_cast<std::size_t>(total - written) : sizeof Blank;
    OutputBytes(Blank, piece);
    written += piece;
  }
  CloseUserFiles();
  CloseConfiguration();
  EndProgram(0);
}
