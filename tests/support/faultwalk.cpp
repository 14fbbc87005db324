// The fault walk's table and its walker.
#include "tests/support/faultwalk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "recfile/fields.h"
#include "tests/support/bbsdir.h"

// The numbers tried at each call, and what a run-time error calls them.
const std::map<std::uint16_t, std::string> kDosTexts = {
    {2, "file not found"},          {3, "path not found"}, {4, "no file handle left"},
    {5, "access denied"},           {6, "invalid handle"}, {33, "lock violation"},
    {100, "read past end of file"}, {101, "disk full"},    {162, "general failure"},
};

std::vector<Call> ReadFaultLog(const std::string& path) {
  std::vector<Call> calls;
  std::ifstream log(path);
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    std::size_t number = 0;
    Call call;
    fields >> number >> call.kind >> call.what;
    if (call.kind == "lockprobe" && !calls.empty() && calls.back().kind == "open" &&
        calls.back().what == call.what) {
      call.kind = "share";
    }
    calls.push_back(call);
  }
  return calls;
}

std::string IoErrorLines(std::uint16_t n) {
  std::string lines = "I/O Error Code = " + std::to_string(n) + "\r\n";
  if (n == 4) {
    lines +=
        "This error may be due to lack of file handles. Increase the FILES= statement\r\n"
        "in your CONFIG.SYS file, reboot your system and try again.\r\n\r\n";
  }
  if (n == 100) {
    lines +=
        "This error usually indicates that a data file is corrupt. If the error occured\r\n"
        "on a message subboard or file area, use the CONFIG program to repair the area.\r\n"
        "If it occured on the User or Alias file, run User/Balance. If you cannot\r\n"
        "resolve the problem, try restoring the affected files from your last backup.\r\n\r\n";
  }
  return lines;
}

void MakeFaultWalkBbs(TestBbs& bbs) {
  bbs.users.records.resize(6);
  SetInt32(bbs.users.records[0], user::downloads, 99999);
  bbs.users.root = LinkByName(bbs.users.records);
  bbs.config.nodecount = 3;
  bbs.config.timermethod = 3;
  bbs.Write();
  WriteFileBytes(bbs.NodePath(), NodeFileBytes(2));
}

namespace {

// How a run with the fault ends.
enum class Ends {
  kListed,     // the whole listing, nothing on standard error
  kLines,      // exactly these lines and this exit code, nothing listed
  kFileError,  // READ or WRITE Error lines, what was listed before a prefix of the listing
  kRecovers,   // the listing is whole when another node may hold it (5, 33) or, for a read, 100
};

// One row of the table: the calls of a kind on a file, and how a run ends
// when one of them fails with a number n. In the lines, {n} is the number,
// {text} its text, {io} its I/O Error Code lines, {why} the reason an
// injected fault is given ("<text> (a fault injected by a test)"), {held}
// that of a failed share probe (33 is another program's exclusive open, and
// {heldio} its I/O Error Code lines),
// {config}, {homenodes}, {nodes} and {user} the files' host paths, and
// {missing} what the host adds to a file that is not there.
struct Row {
  std::string kind;  // "open", "share" (the lock probe of an open), "lockprobe", "read", ...
  std::string what;
  Ends ends;
  std::string lines;
};

const Row kTable[] = {
    // The placeholders of the standard streams: the run does not begin.
    {"streams", "placeholders", Ends::kLines,
     "Runtime error {n} ({text}) on standard streams\r\n"
     "userlist: started without a standard stream, and no placeholder for it could be opened "
     "({text}); start it with standard input, output and error open\r\n"},
    {"find", "*", Ends::kListed, ""},
    {"close", "*", Ends::kListed, ""},
    // A lock let go of or not, the close lets go of it.
    {"unlock", "*", Ends::kListed, ""},
    {"open", "DATA\\ALIAS.QRD", Ends::kListed, ""},
    {"share", "DATA\\ALIAS.QRD", Ends::kListed, ""},
    {"open", "CONFIG.QRD", Ends::kLines,
     "Could not open CONFIG File.\r\n"
     "userlist: cannot open the configuration CONFIG.QRD ({config}): {why}\r\n"},
    {"share", "CONFIG.QRD", Ends::kLines,
     "Could not open CONFIG File.\r\n"
     "userlist: cannot open the configuration CONFIG.QRD ({config}): {held}\r\n"},
    {"lockprobe", "CONFIG.QRD", Ends::kLines,
     "Runtime error {n} ({text}) on CONFIG.QRD\r\n"
     "userlist: cannot read the configuration CONFIG.QRD ({config}): {why}\r\n"},
    {"read", "CONFIG.QRD", Ends::kLines,
     "Runtime error {n} ({text}) on CONFIG.QRD\r\n"
     "userlist: cannot read the configuration CONFIG.QRD ({config}): {why}\r\n"},
    {"open", "DATA\\NODES.QRD", Ends::kLines,
     "Could not open CONFIG File.\r\n"
     "userlist: cannot open the node file DATA\\NODES.QRD ({nodes}): {why}; nor NODES.QRD "
     "({homenodes}): no such file{missing}\r\n"},
    {"share", "DATA\\NODES.QRD", Ends::kLines,
     "Could not open CONFIG File.\r\n"
     "userlist: cannot open the node file DATA\\NODES.QRD ({nodes}): {held}; nor NODES.QRD "
     "({homenodes}): no such file{missing}\r\n"},
    {"size", "DATA\\NODES.QRD", Ends::kLines,
     "Runtime error {n} ({text}) on DATA\\NODES.QRD\r\n"
     "userlist: cannot take the size of the node file DATA\\NODES.QRD ({nodes}): {why}\r\n"},
    {"size", "DATA\\USER.QRD", Ends::kLines,
     "Runtime error {n} ({text}) on DATA\\USER.QRD\r\n"
     "userlist: cannot take the size of the user file DATA\\USER.QRD ({user}): {why}\r\n"},
    {"open", "DATA\\USER.QRD", Ends::kLines,
     "Could not open CONFIG File.\r\n{io}"
     "userlist: cannot open the user file DATA\\USER.QRD ({user}): {why}\r\n"},
    {"share", "DATA\\USER.QRD", Ends::kLines,
     "Could not open CONFIG File.\r\n{heldio}"
     "userlist: cannot open the user file DATA\\USER.QRD ({user}): {held}\r\n"},
    {"output", "stdout", Ends::kLines,
     "Runtime error {n} ({text}) on standard output\r\n"
     "userlist: cannot write standard output: {output}\r\n"},
    {"lockprobe", "*", Ends::kRecovers, ""},
    {"read", "*", Ends::kRecovers, ""},
    {"write", "*", Ends::kRecovers, ""},
    // The node file's growth locks what it writes: a failed lock is the
    // write's failure.
    {"lock", "*", Ends::kRecovers, ""},
};

// How the messages name each file of the run.
std::string RoleOf(const std::string& what) {
  if (what == "CONFIG.QRD") return "the configuration";
  if (what == "DATA\\NODES.QRD") return "the node file";
  if (what == "DATA\\ALIAS.QRD") return "the alias file";
  return "the user file";
}

std::string Replaced(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [key, value] : values) {
    for (std::size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size())) {
      text.replace(at, key.size(), value);
    }
  }
  return text;
}

const Row& RowOf(const Call& call) {
  for (const Row& row : kTable) {
    if (row.kind == call.kind && (row.what == call.what || row.what == "*")) return row;
  }
  static const Row kNone{"", "", Ends::kLines, "<no row in the table>"};
  return kNone;
}

std::map<std::string, std::string> Values(std::uint16_t n, const HostPaths& paths,
                                          const std::string& missingNote) {
  std::string text = kDosTexts.at(n);
  std::string output = n == 101 ? "the disk is full"
                       : n == 6 ? "it is closed (start userlist with its output going somewhere)"
                                : text + " (DOS error " + std::to_string(n) + ")";
  return {{"{n}", std::to_string(n)},
          {"{text}", text},
          {"{io}", IoErrorLines(n)},
          {"{heldio}", IoErrorLines(n == 33 ? 5 : n)},
          {"{why}", text + " (a fault injected by a test)"},
          {"{held}", n == 33 ? "another program holds it open for itself; try again once it "
                               "has let go"
                             : text + " (a fault injected by a test)"},
          {"{output}", output},
          {"{missing}", missingNote},
          {"{config}", paths.config},
          {"{homenodes}", paths.homeNodes},
          {"{nodes}", paths.nodes},
          {"{user}", paths.user}};
}

std::string HostPathOf(const std::string& what, const HostPaths& paths) {
  if (what == "DATA\\USER.QRD") return paths.user;
  if (what == "DATA\\NODES.QRD") return paths.nodes;
  if (what == "DATA\\ALIAS.QRD") return paths.alias;
  return paths.config;
}

}  // namespace

std::vector<Call> FaultWalker::NormalCalls() const {
  RunResult normal = run(0, 0);
  EXPECT_EQ(normal.exitCode, 0) << normal.err;
  EXPECT_EQ(normal.out, listing);
  return ReadFaultLog(log);
}

void FaultWalker::Check(const std::vector<Call>& calls, std::size_t k, std::uint16_t n) const {
  const Call& call = calls[k - 1];
  std::string where = "call " + std::to_string(k) + " " + call.kind + " " + call.what +
                      " failing with " + std::to_string(n);
  RunResult result = run(k, n);
  const Row& row = RowOf(call);
  std::map<std::string, std::string> values = Values(n, paths, missingNote);
  bool opens = row.lines.rfind("Could not open", 0) == 0;
  bool reading = call.kind == "read" ||
                 (call.kind == "lockprobe" && k < calls.size() && calls[k].kind == "read");
  Ends ends = row.ends;
  if (ends == Ends::kRecovers && !(n == 5 || n == 33 || (reading && n == 100))) {
    ends = Ends::kFileError;
  }
  switch (ends) {
    case Ends::kListed:
    case Ends::kRecovers:
      EXPECT_EQ(result.exitCode, 0) << where;
      EXPECT_EQ(result.out, listing) << where;
      EXPECT_EQ(result.err, "") << where;
      break;
    case Ends::kLines:
      EXPECT_EQ(result.exitCode, opens ? 3 : n) << where;
      EXPECT_EQ(result.out, "") << where;
      EXPECT_EQ(result.err, Replaced(row.lines, values)) << where;
      break;
    case Ends::kFileError:
      EXPECT_EQ(result.exitCode, 2) << where;
      EXPECT_EQ(result.err,
                std::string(reading ? "READ" : "WRITE") + " Error " + std::to_string(n) +
                    " on file " + call.what + "\r\n" + IoErrorLines(n) + "userlist: cannot " +
                    (reading ? "read " : "write ") + RoleOf(call.what) + " " + call.what + " (" +
                    HostPathOf(call.what, paths) + "): " + values["{why}"] + "\r\n")
          << where;
      EXPECT_EQ(listing.substr(0, result.out.size()), result.out) << where;
      break;
  }
}
