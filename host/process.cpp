// Program end and environment over POSIX.
#include "host/process.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host/doserror.h"
#include "host/stdstreams.h"

namespace {

ExitStep ExitChain = nullptr;
// Set while a run-time error ends the program, so that a failure inside an
// exit step or the final flush does not start the ending again.
bool Ending = false;

#ifdef HOST_FAULT_INJECTION
void (*EndHook)(int) = nullptr;
#endif

[[noreturn]] void ExitProcess(int exitCode) {
#ifdef HOST_FAULT_INJECTION
  if (EndHook != nullptr) EndHook(exitCode);
#endif
  _exit(exitCode);
}

void RunExitSteps() {
  while (ExitChain != nullptr) {
    ExitStep step = ExitChain;
    ExitChain = nullptr;
    step();
  }
}

}  // namespace

void BeginProgram() {
  ExitChain = nullptr;
  Ending = false;
  ResetOutput();
}

#ifdef HOST_FAULT_INJECTION
void SetProgramEndHook(void (*hook)(int exitCode)) {
  EndHook = hook;
}
#endif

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
  ExitProcess(exitCode);
}

void RunTimeError(std::uint16_t number, const char* what) {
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
  ExitProcess(number & 0xFF);
}

const char* EnvironmentValue(const char* name) {
  return std::getenv(name);
}
