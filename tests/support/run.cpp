// The test process runner over fork, exec, pipes and poll.
#include "tests/support/run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Starts a program as a child process, feeds its input, gathers its output until both streams have
// ended or time is up, and reports how it ended. RunProgram makes the pipes or pseudo-terminals
// and forks; in the child, StartChild puts them on descriptors 0 to 2 and execs, while the parent
// moves the data in one poll loop and then reaps the child. The options steer both sides, and the
// result grows as output arrives.
long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

RunResult RunScript(const std::string& interpreter, const std::string& script,
                    std::vector<std::string> args, int timeoutMs) {
  RunOptions options;
  options.args = std::move(args);
  options.args.insert(options.args.begin(), script);
  options.timeoutMs = timeoutMs;
  return RunProgram(interpreter, options);
}

int SoakSeconds() {
  const char* value = std::getenv("SOAK_SECONDS");
  return value != nullptr ? std::atoi(value) : 3;
}

namespace {

// Runs in the forked child and leaves only by exec or _exit, which skips the exit handlers copied
// from the test. A failed setup shows as exit code 126 (a file or the folder), 125 (the user) or
// 127 (exec).
[[noreturn]] void StartChild(const std::string& program, const RunOptions& options, int in, int out,
                             int err) {
  if (!options.stdinPath.empty()) {
    int fd = open(options.stdinPath.c_str(), O_RDONLY);
    if (fd < 0) _exit(126);
    dup2(fd, 0);
    close(fd);
  } else {
    dup2(in, 0);
  }
  if (options.closeStdout) {
    close(1);
  } else if (!options.stdoutPath.empty()) {
    int fd = options.stdoutForReading
                 ? open(options.stdoutPath.c_str(), O_RDONLY)
                 : open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) _exit(126);
    dup2(fd, 1);
    close(fd);
  } else {
    dup2(out, 1);
  }
  dup2(err, 2);
  // Among these are the child's copies of the pipe ends; holding the write end of its own input,
  // it would never see that input end.
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  if (options.closeStdin) close(0);
  if (options.closeStderr) close(2);
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : options.setEnv) setenv(name.c_str(), value.c_str(), 1);
  for (const std::string& name : options.unsetEnv) unsetenv(name.c_str());
  // An ignored signal stays ignored across exec, and RunProgram ignores SIGPIPE before the fork,
  // so the default must be put back here.
  signal(SIGPIPE, options.ignoreSigpipe ? SIG_IGN : SIG_DFL);
  if (options.maxOpenFiles > 0) {
    rlimit limit{static_cast<rlim_t>(options.maxOpenFiles),
                 static_cast<rlim_t>(options.maxOpenFiles)};
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  if (options.uid >= 0) {
    // The groups go first: after setuid the process may no longer have the right to change them.
    if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(options.uid)) != 0 ||
        setuid(static_cast<uid_t>(options.uid)) != 0) {
      _exit(125);
    }
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// A pseudo-terminal in raw mode, 1,000 columns wide, as a pipe: ends[0] the terminal's side that
// the test reads, ends[1] the program's.
void OpenTerminal(int (&ends)[2]) {
  int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) std::abort();
  int side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  if (side < 0) std::abort();
  termios mode;
  if (tcgetattr(side, &mode) != 0) std::abort();
  cfmakeraw(&mode);
  if (tcsetattr(side, TCSANOW, &mode) != 0) std::abort();
  // Wide enough for a whole line of 342 characters, so that a console that
  // wraps at its width (wine's) wraps none.
  winsize size{};
  size.ws_row = 50;
  size.ws_col = 1000;
  if (ioctl(side, TIOCSWINSZ, &size) != 0) std::abort();
  ends[0] = terminal;
  ends[1] = side;
}

// Either way ends[0] is read by the test and ends[1] written by the program.
void OpenOutput(int (&ends)[2], bool terminal) {
  if (terminal) {
    OpenTerminal(ends);
  } else if (pipe(ends) != 0) {
    std::abort();
  }
}

}  // namespace

RunResult RunProgram(const std::string& program, const RunOptions& options) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) != 0) std::abort();
  OpenOutput(outPipe, options.stdoutTerminal);
  OpenOutput(errPipe, options.stderrTerminal);
  // Writing to a program that has closed its input then fails with EPIPE instead of ending the
  // test.
  signal(SIGPIPE, SIG_IGN);
  pid_t pid = fork();
  if (pid == 0) StartChild(program, options, inPipe[0], outPipe[1], errPipe[1]);
  close(inPipe[0]);
  // A terminal's side stays open here while the program runs: a terminal
  // that no process holds reads as ended (EIO), and a program may let go of
  // it for a moment (wine hands it to its console).
  std::vector<int> heldSides;
  for (auto [terminal, side] : {std::pair{options.stdoutTerminal, outPipe[1]},
                                std::pair{options.stderrTerminal, errPipe[1]}}) {
    if (terminal) {
      heldSides.push_back(side);
    } else {
      // While a pipe's write end is open here, reading it would never find the end.
      close(side);
    }
  }
  int status = 0;
  bool reaped = false;
  // A blocking write of a large input could stall against a child that is itself stalled on unread
  // output.
  for (int fd : {inPipe[1], outPipe[0], errPipe[0]}) fcntl(fd, F_SETFL, O_NONBLOCK);

  RunResult result;
  std::size_t written = 0;
  int inFd = inPipe[1];
  int heldInput = -1;
  if (options.input.empty()) {
    if (options.keepInputOpen)
      heldInput = inFd;
    else
      close(inFd);
    inFd = -1;
  }
  int outFd = outPipe[0], errFd = errPipe[0];
  long started = NowMs();
  long deadline = started + options.timeoutMs;
  while (outFd >= 0 || errFd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
    if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
    long left = deadline - NowMs();
    if (left <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // While a terminal's side is held, the program's end is looked for.
    int wait = heldSides.empty() || left < 20 ? static_cast<int>(left) : 20;
    if (poll(fds, n, wait) < 0 && errno != EINTR) break;
    // Closing the held sides lets the terminals read as ended; reaped keeps the child from being
    // waited for twice.
    if (!heldSides.empty() && waitpid(pid, &status, WNOHANG) == pid) {
      reaped = true;
      for (int side : heldSides) close(side);
      heldSides.clear();
    }
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inFd) {
        ssize_t count = write(inFd, options.input.data() + written, options.input.size() - written);
        if (count > 0) written += static_cast<std::size_t>(count);
        // A pipe may take only part: of 100,000 bytes perhaps 65,536, the rest on later rounds. A
        // failed write gives up the input.
        if (count < 0 || written == options.input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      char buffer[65536];
      ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        (fds[i].fd == outFd ? result.out : result.err)
            .append(buffer, static_cast<std::size_t>(count));
        if (fds[i].fd == outFd)
          result.outArrivals.emplace_back(NowMs() - started, result.out.size());
        if (options.onOutput) options.onOutput(result);
        // The limit is checked after a whole read, so out may exceed it: with a limit of 100, a
        // first read of 4,096 bytes is kept in full.
        if (fds[i].fd == outFd && options.outputLimit != 0 &&
            result.out.size() >= options.outputLimit) {
          close(outFd);
          outFd = -1;
        }
      } else if (count == 0 || errno != EAGAIN) {
        close(fds[i].fd);
        (fds[i].fd == outFd ? outFd : errFd) = -1;
      }
    }
  }
  if (inFd >= 0) close(inFd);
  // Closed before the wait below, so that a program still reading its input can finish.
  if (heldInput >= 0) close(heldInput);
  if (outFd >= 0) close(outFd);
  if (errFd >= 0) close(errFd);
  for (int side : heldSides) close(side);
  if (!reaped) waitpid(pid, &status, 0);
  result.endMs = NowMs() - started;
  // After a timeout's kill, exitCode normally stays -1 and signal is SIGKILL.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}
