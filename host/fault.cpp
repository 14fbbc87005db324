// The fault-injection counter of the test build of the host layer.
#include "host/fault.h"

#ifdef HOST_FAULT_INJECTION

#include <cstdio>
#include <cstdlib>

namespace {

bool Configured = false;
unsigned long FailAt = 0;
std::uint16_t FailWith = 0;
unsigned long CallCount = 0;
std::FILE* Log = nullptr;

const char* const kCallNames[] = {"find", "open",  "lockprobe", "read",      "write",
                                  "size", "close", "output",    "erroutput", "input"};

void Configure() {
  Configured = true;
  if (const char* spec = std::getenv("HOST_FAULT")) {
    unsigned long at = 0;
    unsigned number = 0;
    if (std::sscanf(spec, "%lu:%u", &at, &number) == 2) {
      FailAt = at;
      FailWith = static_cast<std::uint16_t>(number);
    }
  }
  if (const char* log = std::getenv("HOST_FAULT_LOG")) {
    // Opened at the first host call, after the standard streams are taken,
    // and unbuffered, so that every line is there even after a crash.
    Log = std::fopen(log, "ab");
    if (Log != nullptr) std::setvbuf(Log, nullptr, _IONBF, 0);
  }
}

}  // namespace

std::uint16_t InjectedFault(HostCall call, const char* what) {
  if (!Configured) Configure();
  ++CallCount;
  // The log is a test aid; a failed write of it must not change the run.
  if (Log != nullptr)
    std::fprintf(Log, "%lu %s %s\n", CallCount, kCallNames[static_cast<int>(call)], what);
  return CallCount == FailAt ? FailWith : 0;
}

#endif
