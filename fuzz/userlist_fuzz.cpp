// Any USER.QRD, any node file size and any of the configuration's numbers
// through the whole of a userlist run, in this process, over the in-memory
// host: every run ends with a documented outcome that can be told, never
// hangs, leaves no file open, and never changes the user or alias file.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "endings/endings.h"
#include "fixture/bbsfiles.h"
#include "host/littleendian.h"
#include "host/memory/memoryfiles.h"
#include "host/stdstreams.h"
#include "lister/report.h"
#include "lister/run.h"
#include "output/output.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unsetenv("KORVA");
  UseMemoryHost();
  return 0;
}

// The input: two bytes of options, eight of configuration numbers, two of the
// node file's size, then USER.QRD.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  ConfigValues config;
  config.datadir = "DATA\\";
  config.nodenum = static_cast<std::int16_t>(ReadUint16LE(data + 2) % 80 - 8);
  config.nodecount = static_cast<std::int16_t>(ReadUint16LE(data + 4) % 64 - 2);
  config.version = static_cast<std::int16_t>(190 + data[6] % 20);
  config.timermethod = static_cast<std::uint8_t>(3 + data[7] % 250);  // waits return at once
  config.size = data[8] == 0 ? 6857 : 6858;
  bool alias = (data[9] & 1) == 0;
  std::size_t nodeBytes = ReadUint16LE(data + 10) % 2048;
  std::vector<std::uint8_t> user(data + 12, data + size);

  SetMemoryFile("CONFIG.QRD", ConfigBytes(config));
  SetMemoryFile("DATA/NODES.QRD", std::vector<std::uint8_t>(nodeBytes, 7));
  SetMemoryFile("DATA/USER.QRD", user);
  std::vector<std::uint8_t> aliasBytes = AliasFileBytes({});
  if (alias) {
    SetMemoryFile("DATA/ALIAS.QRD", aliasBytes);
  } else {
    RemoveMemoryFile("DATA/ALIAS.QRD");
  }
  Check(TakeStandardStreams() == 0);

  // Up to four options: a bit of the first byte says whether, two bits of the
  // second and one more of the first which.
  const char* options[] = {"/l", "/d", "//", "/x", "/j", "--csv", "--scan", "--encoding=utf-8"};
  const char* argv[5] = {"userlist"};
  int argc = 1;
  for (int i = 0; i < 4; ++i) {
    int which = ((data[1] >> (2 * i)) & 3) + 4 * ((data[0] >> (4 + i)) & 1);
    if (data[0] & (1 << i)) argv[argc++] = options[which];
  }
  std::string listing;
  Output output = MemoryOutput(&listing);
  ParsedArguments<ListOptions> parsed = ParseArguments(argc, argv);
  if (parsed.refused) {
    Check(ExitCodeOf(parsed.refused) == kExitUsage);
    return 0;
  }
  RunOutcome outcome = RunListing(parsed.settings, kHostWaitClock, output);
  Check(OutputFlush(output).ok());
  int code = ExitCodeOf(outcome.failure);
  Check(code >= 0 && code <= 4);
  // Every ending can be told.
  MemoryStandardError().clear();
  ReportOutcome(outcome, kHostWaitClock);
  Check(outcome.failure.ok() == MemoryStandardError().empty());
  Check(OpenMemoryHandles() == 0);
  Check(*MemoryFile("DATA/USER.QRD") == user);
  if (alias) Check(*MemoryFile("DATA/ALIAS.QRD") == aliasBytes);
  return 0;
}
