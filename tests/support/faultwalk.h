// The fault walk's table: for every kind of host call of a run and every DOS
// number it may fail with, exactly how the run ends (its standard-error
// lines and exit code), written apart from the program's own texts; and the
// walker that fails each call of a run in turn and checks it. One table
// walks every host: the fault points stand in one order on each.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run.h"

// The numbers tried at each call, and what a run-time error calls them.
extern const std::map<std::uint16_t, std::string> kDosTexts;

struct Call {
  std::string kind;  // "open", "share" (the lock probe of an open), "lockprobe", "read", ...
  std::string what;
};

// The host calls a fault log lists, each lock probe that follows an open of
// the same file named "share".
std::vector<Call> ReadFaultLog(const std::string& path);

// "I/O Error Code = n" and its explanation lines.
std::string IoErrorLines(std::uint16_t n);

struct TestBbs;

// The BBS the fault walk runs on: six of the sample's users, whose lines are
// all 342 characters wide (so that nothing but the fault is told), a node
// file that must grow by two records, and waits that return at once.
void MakeFaultWalkBbs(TestBbs& bbs);

// The host paths of the BBS's files as the program under test names them.
struct HostPaths {
  std::string config;     // CONFIG.QRD in the home folder
  std::string homeNodes;  // NODES.QRD in the home folder
  std::string nodes;      // DATA/NODES.QRD
  std::string user;       // DATA/USER.QRD
  std::string alias;      // DATA/ALIAS.QRD
};

struct FaultWalker {
  // Runs the program with call k failing with number n (k 0: no fault) and
  // its log of calls at the walker's log path.
  std::function<RunResult(std::size_t k, std::uint16_t n)> run;
  std::string log;  // as the test reads it
  HostPaths paths;
  std::string listing;  // of a run without a fault
  // What the host adds of its own to a file that is not there: nothing on
  // Linux, Windows' error and its text on Windows.
  std::string missingNote;

  // The calls of a run without a fault.
  std::vector<Call> NormalCalls() const;
  // Runs with call k of calls failing with n and checks the end against the
  // table; where says which run it was.
  void Check(const std::vector<Call>& calls, std::size_t k, std::uint16_t n) const;
};
