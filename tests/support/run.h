// Running a built program as a real process from a test: arguments,
// environment, working directory, standard input, and what it wrote.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct RunResult;

struct RunOptions {
  std::vector<std::string> args;
  std::string input;           // written to standard input, which is then closed
  bool keepInputOpen = false;  // leave standard input open (and empty) until the end
  std::string stdinPath;       // non-empty: standard input comes from this path
  std::string cwd;             // empty: the test's own
  std::vector<std::pair<std::string, std::string>> setEnv;
  std::vector<std::string> unsetEnv;
  std::string stdoutPath;         // non-empty: standard output goes to this file
  bool stdoutForReading = false;  // and is opened for reading only (1<file)
  // Standard output or error is a pseudo-terminal in raw mode (no line-end
  // translation), so that what reaches it is seen byte for byte.
  bool stdoutTerminal = false;
  bool stderrTerminal = false;
  bool closeStdin = false;      // start with descriptor 0 closed
  bool closeStdout = false;     // start with descriptor 1 closed
  bool closeStderr = false;     // start with descriptor 2 closed
  std::size_t outputLimit = 0;  // non-zero: stop reading and close the pipe after this much
  int maxOpenFiles = 0;         // non-zero: the child's limit of open descriptors
  int uid = -1;                 // not -1: the child runs as this user and group
  bool ignoreSigpipe = false;   // start the child with SIGPIPE ignored, as systemd does
  int timeoutMs = 60000;
  // Called whenever standard output or error has grown, with what has come
  // so far, so that a test can act on what the program says (let go of a
  // lock once it tells of the wait) instead of guessing how long it takes.
  std::function<void(const RunResult& sofar)> onOutput;
};

struct RunResult {
  int exitCode = -1;  // -1 when ended by a signal
  int signal = 0;
  bool timedOut = false;
  std::string out;
  std::string err;
  // When standard output arrived: milliseconds since the start, and how much
  // had arrived by then; and when the program's output ended.
  std::vector<std::pair<long, std::size_t>> outArrivals;
  long endMs = 0;
};

RunResult RunProgram(const std::string& program, const RunOptions& options);

// Runs a script of the tests (a round trip through other readers) with its
// interpreter and arguments.
RunResult RunScript(const std::string& interpreter, const std::string& script,
                    std::vector<std::string> args, int timeoutMs = 60000);

// Milliseconds on the monotonic clock, for the tests' deadlines.
long NowMs();

// How long the soak tests' nodes work: SOAK_SECONDS, 3 when unset.
int SoakSeconds();
