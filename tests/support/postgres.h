// A PostgreSQL server of the test's own, for the SQL export's tests: a data
// folder and a Unix socket in a temporary folder, no TCP port, run as an
// unprivileged user when the tests run as root, and stopped by its process
// id when the test ends, however it ends.
#pragma once

#include <sys/types.h>

#include <string>

// The folder of Debian's PostgreSQL programs (initdb, pg_ctl, postgres,
// psql), which Debian keeps off the PATH; empty where none is installed.
std::string PostgresBin();

// Skips a test where PostgreSQL is not installed, and fails it where CI
// says it must run (CI set).
#define REQUIRE_POSTGRESQL()                                                                   \
  do {                                                                                         \
    if (PostgresBin().empty()) {                                                               \
      if (std::getenv("CI") != nullptr) FAIL() << "PostgreSQL is missing, and CI requires it"; \
      GTEST_SKIP() << "PostgreSQL (Debian's postgresql) is not installed";                     \
    }                                                                                          \
  } while (0)

struct PostgresServer {
  // initdb into work/data, then the server started by pg_ctl, its socket in
  // work, waited for until it takes connections.
  explicit PostgresServer(const std::string& work);
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // psql's arguments to reach the server: the socket's folder, the port,
  // the user and the database.
  std::string socketDir;
  int port = 0;
  std::string user = "userlist";
  pid_t pid = -1;
  bool ready = false;
  std::string log;  // what initdb and the server said, for a failure's message
};
