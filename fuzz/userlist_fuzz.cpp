// Any USER.QRD, any node file size and any of the configuration's numbers
// through the whole of userlist, run in this process: every run ends with
// exit code 0 or a documented failure, never hangs, and never changes the
// user or alias file.
#include <fcntl.h>
#include <setjmp.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/config.h"
#include "fixture/bbsfiles.h"
#include "host/littleendian.h"
#include "host/process.h"

[[noreturn]] void UserlistMain(int argc, char** argv);

namespace {

jmp_buf Back;
int ExitCode = -1;
int Listing = -1;

[[noreturn]] void OnEnd(int code) {
  ExitCode = code;
  longjmp(Back, 1);
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/userlist-fuzz-XXXXXX";
  Check(mkdtemp(folder) != nullptr);
  Check(chdir(folder) == 0);
  mkdir("DATA", 0755);
  unsetenv("KORVA");
  Listing = memfd_create("listing", 0);
  Check(Listing >= 0 && dup2(Listing, 1) == 1);
  SetProgramEndHook(OnEnd);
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

  WriteFileBytes("CONFIG.QRD", ConfigBytes(config));
  WriteFileBytes("DATA/NODES.QRD", std::vector<std::uint8_t>(nodeBytes, 7));
  WriteFileBytes("DATA/USER.QRD", user);
  std::vector<std::uint8_t> aliasBytes = AliasFileBytes({});
  if (alias) {
    WriteFileBytes("DATA/ALIAS.QRD", aliasBytes);
  } else {
    unlink("DATA/ALIAS.QRD");
  }
  Check(ftruncate(1, 0) == 0 && lseek(1, 0, SEEK_SET) == 0);

  const char* options[] = {"/l", "/d", "//", "/x"};
  char* argv[4] = {const_cast<char*>("userlist")};
  int argc = 1;
  for (int i = 0; i < 3; ++i) {
    if (data[0] & (1 << i)) argv[argc++] = const_cast<char*>(options[(data[1] >> (2 * i)) & 3]);
  }
  ExitCode = -1;
  if (setjmp(Back) == 0) UserlistMain(argc, argv);
  // The configuration module keeps its files open after some failures, as
  // the process end would close them.
  CloseConfiguration();

  Check(ExitCode >= 0 && ExitCode <= 4);
  Check(ReadFileBytes("DATA/USER.QRD") == user);
  if (alias) Check(ReadFileBytes("DATA/ALIAS.QRD") == aliasBytes);
  return 0;
}
