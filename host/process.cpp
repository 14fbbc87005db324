// Program end and environment over POSIX.
#include "host/process.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host/doserror.h"
#include "host/stdstreams.h"

namespace {

ExitStep ExitChain = nullptr;

void RunExitSteps() {
  while (ExitChain != nullptr) {
    ExitStep step = ExitChain;
    ExitChain = nullptr;
    step();
  }
}

}  // namespace

ExitStep InstallExitStep(ExitStep step) {
  ExitStep previous = ExitChain;
  ExitChain = step;
  return previous;
}

void RestoreExitStep(ExitStep previous) {
  ExitChain = previous;
}

void EndProgram(int exitCode) {
  RunExitSteps();
  // A failure of this last flush goes to the output failure handler, which
  // ends the program with its own code.
  OutputFlush();
  _exit(exitCode);
}

void RunTimeError(std::uint16_t number, const char* what) {
  // A failure inside an exit step or of the final flush must not come back here.
  static bool Ending = false;
  if (!Ending) {
    Ending = true;
    RunExitSteps();
    OutputFlush();
  }
  char report[160];
  int length = std::snprintf(report, sizeof report, "Runtime error %u (%s) on %s\r\n",
                             static_cast<unsigned>(number), DosResultText(number), what);
  if (length > 0) {
    std::size_t count = static_cast<std::size_t>(length);
    ErrorBytes(report, count < sizeof report ? count : sizeof report - 1);
  }
  _exit(number & 0xFF);
}

const char* EnvironmentValue(const char* name) {
  return std::getenv(name);
}
