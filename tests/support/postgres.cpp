// A PostgreSQL server of the test's own.
#include "tests/support/postgres.h"

#include <dirent.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/run.h"

namespace {

// The user the server runs as: the tests' own, or, as root (whom
// PostgreSQL refuses), the postgres user Debian's package makes, else
// nobody.
uid_t ServerUid(gid_t* gid) {
  *gid = getegid();
  if (geteuid() != 0) return geteuid();
  for (const char* name : {"postgres", "nobody"}) {
    if (passwd* entry = getpwnam(name)) {
      *gid = entry->pw_gid;
      return entry->pw_uid;
    }
  }
  return 65534;
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

std::string PostgresBin() {
  std::string root = "/usr/lib/postgresql";
  DIR* versions = opendir(root.c_str());
  if (versions == nullptr) return "";
  int best = 0;
  while (dirent* entry = readdir(versions)) {
    int version = std::atoi(entry->d_name);
    std::string bin = root + "/" + entry->d_name + "/bin";
    if (version > best && access((bin + "/pg_ctl").c_str(), X_OK) == 0 &&
        access((bin + "/initdb").c_str(), X_OK) == 0 &&
        access((bin + "/psql").c_str(), X_OK) == 0) {
      best = version;
    }
  }
  closedir(versions);
  return best == 0 ? "" : root + "/" + std::to_string(best) + "/bin";
}

PostgresServer::PostgresServer(const std::string& work) {
  std::string bin = PostgresBin();
  gid_t gid = 0;
  uid_t uid = ServerUid(&gid);
  socketDir = work;
  // A port number names the socket; with no TCP listener any will do.
  port = 40000 + static_cast<int>(getpid() % 20000);
  std::string data = work + "/data";
  // The server's user must reach its folder through the test's own.
  if (geteuid() == 0) chmod(work.substr(0, work.rfind('/')).c_str(), 0711);
  chmod(work.c_str(), 0777);
  if (chown(work.c_str(), uid, gid) != 0) {
    log = "cannot give " + work + " to the server's user";
    return;
  }
  RunOptions init;
  init.uid = static_cast<int>(uid);
  init.args = {"-D", data, "-U", user, "-A", "trust", "-E", "UTF8", "--locale=C", "--no-sync"};
  init.timeoutMs = 120000;
  RunResult initialized = RunProgram(bin + "/initdb", init);
  log = initialized.out + initialized.err;
  if (initialized.exitCode != 0) return;
  RunOptions start;
  start.uid = static_cast<int>(uid);
  start.args = {
      "-D",
      data,
      "-l",
      work + "/server.log",
      "-w",
      "-t",
      "60",
      "-o",
      "-c listen_addresses='' -k " + work + " -p " + std::to_string(port) + " -c fsync=off",
      "start"};
  start.timeoutMs = 90000;
  RunResult started = RunProgram(bin + "/pg_ctl", start);
  log += started.out + started.err;
  // The first line of postmaster.pid is the server's process id.
  std::istringstream pidFile(ReadAll(data + "/postmaster.pid"));
  pidFile >> pid;
  ready = started.exitCode == 0 && pid > 0;
  if (!ready) log += ReadAll(work + "/server.log");
}

PostgresServer::~PostgresServer() {
  if (pid <= 0) return;
  // A fast shutdown; the server is no child of the test (pg_ctl started
  // it), so it is watched until it has gone.
  kill(pid, SIGINT);
  long deadline = NowMs() + 20000;
  while (kill(pid, 0) == 0 && NowMs() < deadline) usleep(50000);
  if (kill(pid, 0) == 0) kill(pid, SIGKILL);
}
