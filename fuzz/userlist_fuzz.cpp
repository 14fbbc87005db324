// userlist as a user starts it, through its own entry point, in this
// process over the in-memory host: a command line drawn from its option
// table, an environment, a configuration present, missing or a folder, any
// user file and node file, standard input and output of every kind, and
// other nodes holding records or files, on a clock that moves only when the
// program waits. Every run must end with a documented exit code, whole lines
// on standard output, standard-error lines of the program's own kinds, no
// file left open, and no file changed but the node file grown.
#include <errno.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config.h"
#include "fixture/bbsfiles.h"
#include "fuzz/arguments.h"
#include "host/dospath.h"
#include "host/entry.h"
#include "host/fault.h"
#include "host/littleendian.h"
#include "host/memory/memoryfiles.h"
#include "lister/options.h"

namespace {

// A broken promise: which one, on the real standard error, and the end.
#define Check(condition) ((condition) ? static_cast<void>(0) : Broken(#condition, __LINE__))

[[noreturn]] void Broken(const char* promise, int line) {
  std::fprintf(stderr, "broken at line %d: %s\n", line, promise);
  std::abort();
}

// The input's header: what each byte decides.
enum Header : std::size_t {
  // Low 3 bits: arguments; bits 3-4: the configuration; bit 5: no alias
  // file; bit 6: every file read-only.
  kArgCount,
  // Bits 0-2: standard output; 3-4: standard input; 5: standard error at a
  // terminal; 6: a locale not UTF-8.
  kStreams,
  kPipeLimit,  // where a pipe's reader goes away, in 256-byte steps
  // Bits 0-2: KORVA; 3-5: DOSDRIVE_C; 6: the data folder on drive C:; 7: a
  // current folder whose name a shell must be given in quotes.
  kEnvironment,
  kHeld,        // bits 0-1: what another node holds; 2-7: for how many asks
  kHeldRecord,  // which record it holds
  kNodeNumber,
  kNodeCount,
  kVersion,
  kTimerMethod,
  kConfigSize,
  kNodeBytes,                 // two bytes: the node file's size
  kFaultAt = kNodeBytes + 2,  // from 128 on: the host call (1 on) that fails
  kFaultWith,                 // and with what: a DOS number, or an error code of the system
  kWordBytes,                 // how many bytes of free words follow the choices
  kChoices,                   // two bytes an argument
  kHeaderSize = kChoices + 14,
};

const std::string kHomes[] = {
    "", ".", "/memory", "\"/memory\"", "/memory/", "BBS HOME", std::string(300, 'k')};

std::map<std::string, std::string> Environment(std::uint8_t choice) {
  std::map<std::string, std::string> values;
  if (std::uint8_t korva = choice & 7; korva != 0 && korva <= std::size(kHomes))
    values["KORVA"] = kHomes[korva - 1];
  switch ((choice >> 3) & 7) {
    case 1:
      values["DOSDRIVE_C"] = ".";
      break;
    case 2:
      values["DOSDRIVE_C"] = "\"/memory\"";
      break;
    case 3:
      values["DOSDRIVE_c"] = ".";
      break;
    case 4:
      values["DOSDRIVE_C"] = "";
      break;
    case 5:
      values["DOSDRIVE_C"] = std::string(400, '/');
      break;
    default:
      break;
  }
  return values;
}

MemoryStreams Streams(const std::uint8_t* header, const std::vector<std::uint8_t>& user) {
  MemoryStreams streams;
  const std::uint8_t choice = header[kStreams];
  constexpr MemoryStream kOutputs[] = {MemoryStream::kFile, MemoryStream::kPipe,
                                       MemoryStream::kTerminal, MemoryStream::kMissing,
                                       MemoryStream::kFull};
  streams.output = kOutputs[(choice & 7) % std::size(kOutputs)];
  streams.pipeLimit = std::size_t{header[kPipeLimit]} * 256;
  constexpr MemoryStream kInputs[] = {MemoryStream::kPipe, MemoryStream::kFile,
                                      MemoryStream::kTerminal, MemoryStream::kMissing};
  streams.input = kInputs[(choice >> 3) & 3];
  streams.inputBytes.assign(reinterpret_cast<const char*>(user.data()), user.size());
  streams.errorIsTerminal = (choice & 0x20) != 0;
  streams.localeIsUtf8 = (choice & 0x40) == 0;
  return streams;
}

// The failures a host call is given: DOS numbers, then the system's own
// codes (errno values, which the host's table maps).
constexpr std::uint16_t kFaultNumbers[] = {2,  3,   4,   5,   6,   8,   13,  33,
                                           59, 100, 101, 150, 152, 160, 161, 162};
constexpr long kSystemCodes[] = {EACCES,  EAGAIN,       EBADF,   EIO,   EISDIR, EMFILE,
                                 ENOENT,  ENOSPC,       ENOTDIR, EPERM, EPIPE,  EROFS,
                                 ETXTBSY, ENAMETOOLONG, ELOOP,   EINTR, 9999};

void SetFault(std::uint8_t at, std::uint8_t with) {
  if (at < 128) return InjectFault(0, 0);
  const std::size_t pick = with % (std::size(kFaultNumbers) + std::size(kSystemCodes));
  if (pick < std::size(kFaultNumbers)) return InjectFault(at - 127u, kFaultNumbers[pick]);
  InjectFault(at - 127u, 0, kSystemCodes[pick - std::size(kFaultNumbers)]);
}

// The lines userlist may write to standard error: its own ("userlist: "),
// and the fixed lines of its failures.
bool KnownErrorLine(std::string_view line) {
  for (std::string_view start :
       {"userlist: ", "Could not open CONFIG File.", "Could not open the user file ",
        "Version mismatch -- Please run CONFIG program", "READ Error ", "WRITE Error ",
        "I/O Error Code = ", "TREE Error: record ", "Runtime error "}) {
    if (line.substr(0, start.size()) == start) return true;
  }
  for (std::string_view explanation :
       {"This error may be due to lack of file handles. Increase the FILES= statement",
        "in your CONFIG.SYS file, reboot your system and try again.",
        "This error usually indicates that a data file is corrupt. If the error occured",
        "on a message subboard or file area, use the CONFIG program to repair the area.",
        "If it occured on the User or Alias file, run User/Balance. If you cannot",
        "resolve the problem, try restoring the affected files from your last backup.", ""}) {
    if (line == explanation) return true;
  }
  return false;
}

// A refusal of a value read against the schema shows the value and a caret
// under the place in the two lines after it, each indented two spaces.
bool ShowsTheValue(std::string_view line) {
  return line.rfind("userlist: --where: ", 0) == 0 || line.rfind("userlist: --format: ", 0) == 0;
}

void CheckStandardError(const std::string& err) {
  std::size_t at = 0;
  int shown = 0;
  while (at < err.size()) {
    std::size_t end = err.find("\r\n", at);
    Check(end != std::string::npos);
    std::string_view line = std::string_view(err).substr(at, end - at);
    if (shown > 0 && line.rfind("  ", 0) == 0) {
      --shown;
    } else {
      Check(KnownErrorLine(line));
      shown = ShowsTheValue(line) ? 2 : 0;
    }
    at = end + 2;
  }
}

// The codes the manual gives: the listing's, the check's, a refused request,
// and a run-time error's DOS number, which is any the host gives (64 ends as
// 59).
bool DocumentedExitCode(int code) {
  for (int documented :
       {0, 1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 33, 59, 64, 100, 101, 150, 152, 160, 161, 162}) {
    if (code == documented) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseMemoryHost();
  UseHost(FaultInjecting(Host()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderSize) return 0;
  const std::uint8_t* header = data;
  std::size_t wordBytes = std::min<std::size_t>(header[kWordBytes], size - kHeaderSize);
  ArgumentSource source{header + kChoices, header[kArgCount] & 7,
                        FreeWords(data + kHeaderSize, wordBytes)};
  std::vector<std::uint8_t> user(data + kHeaderSize + wordBytes, data + size);

  ConfigValues config;
  config.datadir = (header[kEnvironment] & 0x40) != 0 ? "C:\\DATA\\" : "DATA\\";
  config.nodenum = static_cast<std::int16_t>(header[kNodeNumber] % 80 - 8);
  config.nodecount = static_cast<std::int16_t>(header[kNodeCount] % 64 - 2);
  config.version = static_cast<std::int16_t>(190 + header[kVersion] % 20);
  config.timermethod = header[kTimerMethod];
  config.size = header[kConfigSize] == 0 ? 6857 : 6858;
  std::vector<std::uint8_t> configBytes = ConfigBytes(config);
  static const std::vector<std::uint8_t> aliasBytes = AliasFileBytes({});
  const std::vector<std::uint8_t> nodeBytes(ReadUint16LE(header + kNodeBytes) % 2048, 7);
  const bool alias = (header[kArgCount] & 0x20) == 0;

  switch ((header[kArgCount] >> 3) & 3) {
    case 0:
      SetMemoryFile("CONFIG.QRD", std::move(configBytes));
      break;
    case 1:
      break;  // none anywhere
    case 2:
      SetMemoryFolder("CONFIG.QRD");
      break;
    default:
      SetMemoryFile("/memory/CONFIG.QRD", std::move(configBytes));
      break;
  }
  // A folder beside the BBS whose name a shell must be given in quotes.
  SetMemoryFolder("Tom's BBS");
  SetMemoryReadOnly((header[kArgCount] & 0x40) != 0);
  SetMemoryFolder("DATA");
  SetMemoryFile("DATA/NODES.QRD", nodeBytes);
  SetMemoryFile("DATA/USER.QRD", user);
  if (alias) SetMemoryFile("DATA/ALIAS.QRD", aliasBytes);
  SetMemoryEnvironment(Environment(header[kEnvironment]));
  SetMemoryCurrentFolder((header[kEnvironment] & 0x80) != 0 ? "/memory/Tom's BBS" : "/memory");
  const MemoryStreams streams = Streams(header, user);
  SetMemoryStreams(streams);
  const int asks = header[kHeld] >> 2;
  const std::uint64_t record = 24 + std::uint64_t{header[kHeldRecord]} * 256;
  switch (header[kHeld] & 3) {
    case 1:
      HoldMemoryRange("DATA/USER.QRD", record, 256, asks);
      break;
    case 2:
      HoldMemoryRange("DATA/USER.QRD", 0x100000000ULL, 1, asks);  // the file, for itself
      break;
    case 3:
      HoldMemoryRange("DATA/NODES.QRD", 0, 0xFFFFFFFFULL, asks);
      break;
    default:
      break;
  }
  UseDosCodePage(CodePage::k437);
  SetFault(header[kFaultAt], header[kFaultWith]);
  const bool faulted = header[kFaultAt] >= 128;

  std::vector<std::string> args = DrawArguments(ListOptionTable(), source, "userlist");
  std::vector<char*> argv = Argv(args);
  const int code = ProgramMain(static_cast<int>(args.size()), argv.data());

  if (std::getenv("FUZZ_SHOW") != nullptr) {
    std::fprintf(
        stderr, "exit %d\n--- out (%zu bytes), its end:\n%s\n--- err:\n%s\n", code,
        MemoryStandardOutput().size(),
        MemoryStandardOutput()
            .substr(MemoryStandardOutput().size() > 300 ? MemoryStandardOutput().size() - 300 : 0)
            .c_str(),
        MemoryStandardError().c_str());
  }
  Check(DocumentedExitCode(code));
  CheckStandardError(MemoryStandardError());
  const std::string& out = MemoryStandardOutput();
  // Whole lines, but where a failed write of the output cut a block short.
  const bool seen =
      streams.output == MemoryStream::kFile || streams.output == MemoryStream::kTerminal;
  if (seen && !(faulted && code != 0)) Check(out.empty() || out.back() == '\n');
  Check(OpenMemoryHandles() == 0);
  Check(HeldMemoryLocks() == 0);
  Check(*MemoryFile("DATA/USER.QRD") == user);
  if (alias) Check(*MemoryFile("DATA/ALIAS.QRD") == aliasBytes);
  // The node file grows as documented: every byte that was there stays, and
  // only zeros come after them, never more than up to record nodecount.
  const std::vector<std::uint8_t>& nodes = *MemoryFile("DATA/NODES.QRD");
  Check(nodes.size() >= nodeBytes.size() &&
        std::equal(nodeBytes.begin(), nodeBytes.end(), nodes.begin()));
  Check(std::all_of(nodes.begin() + static_cast<std::ptrdiff_t>(nodeBytes.size()), nodes.end(),
                    [](std::uint8_t b) { return b == 0; }));
  Check(nodes.size() == nodeBytes.size() ||
        nodes.size() == (static_cast<std::size_t>(config.nodecount) + 1) * kNodeRecordSize);
  // The next run starts from nothing, and this one gives back all it took.
  ResetMemoryHost();
  return 0;
}
