// floor: the least a listing can cost in this design. It opens the files
// userlist opens, makes the same positioned reads with the same lock probes in
// the same order (one per record visit, a second after a left subtree), and
// writes as many bytes to standard output through the same buffer, but
// formats nothing and checks nothing of the tree.
//   floor --bytes TOTAL --records N     (run in the BBS folder, as userlist)
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "config/config.h"
#include "host/output.h"
#include "host/stdstreams.h"
#include "recfile/recordfile.h"
#include "userfile/userfiles.h"
#include "userfile/userrecord.h"

namespace {

bool Read(UserFiles& files, std::int32_t n, UserRecord& record, const Waiting& waiting) {
  return ReadUserRecord(files, n, record, waiting).ok();
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long total = 0, records = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--bytes") == 0) total = std::strtoull(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--records") == 0) records = std::strtoull(argv[i + 1], nullptr, 10);
  }
  if (records == 0) records = 1;
  static char blank[4096];
  std::size_t perRecord = static_cast<std::size_t>(total / records);
  if (perRecord > sizeof blank) perRecord = sizeof blank;
  std::memset(blank, ' ', sizeof blank);
  unsigned long long written = 0;

  if (TakeStandardStreams() != kDosOk) return 4;
  Output output = StandardOutput();
  auto configuration = std::make_unique<Configuration>();
  Configuration& config = *configuration;
  UserFiles files;
  if (!OpenConfiguration(config, kHostWaitClock, nullptr).ok()) return 3;
  Waiting waiting = ConfiguredWaiting(config, kHostWaitClock, nullptr);
  if (!OpenUserFiles(files, DataDirectory(config), waiting).ok()) return 3;

  UserRecord record;
  std::vector<std::int32_t> pending;
  std::int32_t n = 0;
  if (!ReadTreeRoot(files, &n, waiting).ok()) return 2;
  while (n != 0) {
    if (!Read(files, n, record, waiting)) return 2;
    std::int32_t left = ReadInt32(record, user::left);
    if (left != 0) {
      pending.push_back(n);
      n = left;
      continue;
    }
    for (;;) {
      if (OutputBytes(output, blank, perRecord) != kDosOk) return 101;
      written += perRecord;
      n = ReadInt32(record, user::right);
      if (n != 0 || pending.empty()) break;
      n = pending.back();
      pending.pop_back();
      if (!Read(files, n, record, waiting)) return 2;
    }
  }
  while (written < total) {
    std::size_t piece =
        total - written < sizeof blank ? static_cast<std::size_t>(total - written) : sizeof blank;
    if (OutputBytes(output, blank, piece) != kDosOk) return 101;
    written += piece;
  }
  CloseUserFiles(files);
  CloseConfiguration(config);
  return OutputFlush(output) == kDosOk ? 0 : 101;
}
