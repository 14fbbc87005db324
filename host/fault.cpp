// The fault-injection counter of the test build of the host layer.
#include "host/fault.h"

#ifdef HOST_FAULT_INJECTION

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool Configured = false;
unsigned long FailAt = 0;
std::uint16_t FailWith = 0;
unsigned long CallCount = 0;
int LogFd = -1;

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
    LogFd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
}

}  // namespace

std::uint16_t InjectedFault(HostCall call, const char* what) {
  if (!Configured) Configure();
  ++CallCount;
  if (LogFd >= 0) {
    char line[160];
    int length = std::snprintf(line, sizeof line, "%lu %s %s\n", CallCount,
                               kCallNames[static_cast<int>(call)], what);
    if (length > 0 && write(LogFd, line, static_cast<std::size_t>(length)) < 0) {
      // The log is a test aid; a failed write of it must not change the run.
    }
  }
  return CallCount == FailAt ? FailWith : 0;
}

#endif
