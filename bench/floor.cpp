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
#include "host/stdstreams.h"
#include "output/output.h"
#include "recfile/recordfile.h"
#include "userfile/reader.h"
#include "userfile/userrecord.h"

namespace {

bool Read(UserFiles& files, std::int32_t n, UserRecord& record, const Waiting& waiting) {
  return ReadRecordOf(files, files.shape, n, record, waiting).ok();
}

// Blank bytes in place of the lines, perRecord for each record listed.
struct Blanks {
  Output& output;
  std::size_t perRecord;
  unsigned long long written = 0;
  char bytes[4096];
};

bool Put(Blanks& blanks, std::size_t count) {
  blanks.written += count;
  return OutputBytes(blanks.output, blanks.bytes, count).ok();
}

// The walk of the tree as userlist makes it; returns the exit code.
int Walk(UserFiles& files, const Waiting& waiting, Blanks& blanks) {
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
      if (!Put(blanks, blanks.perRecord)) return 101;
      n = ReadInt32(record, user::right);
      if (n != 0 || pending.empty()) break;
      n = pending.back();
      pending.pop_back();
      if (!Read(files, n, record, waiting)) return 2;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long total = 0, records = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--bytes") == 0) total = std::strtoull(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--records") == 0) records = std::strtoull(argv[i + 1], nullptr, 10);
  }
  if (records == 0) records = 1;
  if (!TakeStandardStreams().ok()) return 4;
  Output output = StandardOutput();
  Blanks blanks{output, static_cast<std::size_t>(total / records), 0, {}};
  if (blanks.perRecord > sizeof blanks.bytes) blanks.perRecord = sizeof blanks.bytes;
  std::memset(blanks.bytes, ' ', sizeof blanks.bytes);

  auto config = std::make_unique<Configuration>();
  if (!OpenConfiguration(*config, Waiting{}).ok()) return 3;
  Waiting waiting = ConfiguredWaiting(*config, Waiting{});
  UserFiles files;
  if (!OpenUserFiles(files, DataFolder(*config), waiting).ok()) return 3;
  if (int code = Walk(files, waiting, blanks)) return code;
  while (blanks.written < total) {
    unsigned long long left = total - blanks.written;
    if (!Put(blanks,
             left < sizeof blanks.bytes ? static_cast<std::size_t>(left) : sizeof blanks.bytes)) {
      return 101;
    }
  }
  CloseUserFiles(files);
  CloseConfiguration(*config);
  return OutputFlush(output).ok() ? 0 : 101;
}
