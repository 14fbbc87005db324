// Program end: the chain of exit steps, the exit code, the run-time error
// report, and the environment.
#pragma once

#include <cstdint>

// The run-time start: standard output empty and working, no exit steps.
void BeginProgram();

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

#ifdef HOST_FAULT_INJECTION
// For in-process harnesses of the test build: called with the exit code in
// place of ending the process, after the exit steps and the flush. It must
// not return (a harness jumps back to where it started the program).
void SetProgramEndHook(void (*hook)(int exitCode));
#endif

// The value of an environment variable, or nullptr when it is not set.
const char* EnvironmentValue(const char* name);
