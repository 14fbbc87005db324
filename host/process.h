// Program end: the chain of exit steps, the exit code, the run-time error
// report, and the environment.
#pragma once

#include <cstdint>

// An exit step runs once at program end. Steps form a chain: installing one
// returns the step it displaced, and the step, when it runs, restores that one
// first, so the most recently installed runs first and the rest follow.
using ExitStep = void (*)();
ExitStep InstallExitStep(ExitStep step);
void RestoreExitStep(ExitStep previous);

// Runs the exit steps, flushes standard output and ends the program with the
// exit code.
[[noreturn]] void EndProgram(int exitCode);

// Ends the program at once with a run-time error: the exit steps run, standard
// output is flushed if it still works, and a report naming the number and what
// failed goes to standard error (standard output may be the stream that just
// failed). The exit code is the number.
[[noreturn]] void RunTimeError(std::uint16_t number, const char* what);

// The value of an environment variable, or nullptr when it is not set.
const char* EnvironmentValue(const char* name);
