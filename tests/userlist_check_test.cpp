// userlist --check, --scan and --file -: the report of small damaged user
// files, finding by finding, with its exit code; every record of a file
// whose tree lost a link; a user file read from a pipe as from its path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "recfile/fields.h"
#include "tests/support/userlist_run.h"

namespace {

// The report's lines for a file of the test BBS, before its findings.
std::string Head(const TestBbs& bbs, std::uint32_t size, std::uint32_t records,
                 std::uint32_t trailing, std::int32_t root, std::uint64_t reached) {
  auto plural = [](std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return "check of the user file DATA\\USER.QRD (" + bbs.data + "/USER.QRD)\n" +
         "header: records of 256 bytes from byte 256\n" + "size: " + plural(size, "byte", "bytes") +
         ", " + plural(records, "whole record", "whole records") + ", " +
         plural(trailing, "byte", "bytes") + " after the last\n" + "tree: root record " +
         std::to_string(root) + ", " + plural(reached, "record", "records") +
         " reached by the links\n";
}

// The summary and the verdict.
std::string Tail(std::uint64_t reached, std::uint64_t unused, std::uint64_t trailing,
                 std::uint64_t unreached, std::uint64_t bad, const std::string& fields,
                 const std::string& verdict) {
  auto count = [](std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return "summary:\n  information: " + count(reached, "record", "records") +
         " reached by the links\n  information: " + count(unused, "record", "records") +
         " of all zeros, never used\n  information: " + count(trailing, "byte", "bytes") +
         " after the last whole record\n" + (unreached > 0 ? "  error: " : "  information: ") +
         count(unreached, "record", "records") + " that no link reaches\n" +
         (bad > 0 ? "  error: " : "  information: ") + count(bad, "bad link", "bad links") +
         "\n  information: " + fields + "\nverdict: " + verdict + "\n";
}

// Six of the sample's users, all their values in range, linked by name:
// SYSOP (1) is the root, MARGARET HOLLOWAY (2) and DANIEL OKAFOR (3) hang
// on its left.
// Writes the BBS and checks it: the exit code, and each line the report
// must hold; the run, for what else a test looks at.
RunResult ExpectCheckReport(TestBbs& bbs, int exitCode, const std::vector<std::string>& lines) {
  bbs.Write();
  RunResult run = RunUserlist(bbs, {"--check"});
  EXPECT_EQ(run.exitCode, exitCode) << run.out;
  for (const std::string& line : lines)
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  return run;
}

void MakeSmall(TestBbs& bbs) {
  bbs.users.records.resize(6);
  SetInt32(bbs.users.records[0], user::downloads, 99999);
  bbs.users.root = LinkByName(bbs.users.records);
  bbs.Write();
}

std::string Ref(const TestBbs& bbs, int n) {
  TextView name = ReadText(bbs.users.records[static_cast<std::size_t>(n - 1)], user::name);
  return "record " + std::to_string(n) + " at byte " + std::to_string(256 * n) + " (" +
         std::string(reinterpret_cast<const char*>(name.chars), name.length) + ")";
}

TEST(UserlistCheck, TheSampleIsSound) {
  TestBbs bbs;
  RunResult run = RunUserlist(bbs, {"--check"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            Head(bbs, 5888, 22, 0, 1, 22) + "field: " + Ref(bbs, 1) +
                ": downloads: 130572 widens the fixed-column line\nfield: " + Ref(bbs, 14) +
                ": downloads: 105090 widens the fixed-column line\n" +
                Tail(22, 0, 0, 0, 0, "2 field findings: 2 widens the fixed-column line", "sound"));
}

TEST(UserlistCheck, RecordsNoLinkReaches) {
  TestBbs bbs;
  MakeSmall(bbs);
  // The root lets go of its left subtree; a record of zeros and half a
  // record are added after the six.
  SetInt32(bbs.users.records[0], user::left, 0);
  bbs.users.records.push_back(UserRecord{});
  bbs.Write();
  std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
  bytes.resize(bytes.size() + 100, 0);
  WriteFileBytes(bbs.UserPath(), bytes);
  RunResult run = RunUserlist(bbs, {"--check"});
  EXPECT_EQ(run.exitCode, 10);
  std::string unreached;
  std::vector<UserRecord> reachedOnes = InOrder(bbs.users);
  int reached = static_cast<int>(reachedOnes.size());
  for (int n = 2; n <= 6; ++n) {
    bool found = false;
    for (const UserRecord& r : reachedOnes)
      found |=
          std::memcmp(r.bytes, bbs.users.records[static_cast<std::size_t>(n - 1)].bytes, 256) == 0;
    if (!found) unreached += "unreached: " + Ref(bbs, n) + "\n";
  }
  const int count = 6 - reached;
  EXPECT_EQ(run.out,
            Head(bbs, 256 + 7 * 256 + 100, 7, 100, 1, static_cast<std::uint64_t>(reached)) +
                unreached +
                Tail(static_cast<std::uint64_t>(reached), 1, 100, static_cast<std::uint64_t>(count),
                     0, "0 field findings",
                     "the tree is sound, but " + std::to_string(count) +
                         " records are reached by no link; userlist --scan lists every record"));
}

TEST(UserlistCheck, EveryKindOfBadLink) {
  TestBbs bbs;
  MakeSmall(bbs);
  std::vector<UserRecord>& r = bbs.users.records;
  // Whatever the name order made of them, the links are set here.
  for (UserRecord& record : r) {
    SetInt32(record, user::left, 0);
    SetInt32(record, user::right, 0);
  }
  bbs.users.root = 1;
  SetInt32(r[0], user::left, 2);
  SetInt32(r[0], user::right, 3);
  SetInt32(r[1], user::left, 9999);  // past the end
  SetInt32(r[1], user::right, -4);   // below record 1
  SetInt32(r[2], user::left, 3);     // to itself
  SetInt32(r[2], user::right, 4);
  SetInt32(r[3], user::left, 1);  // to the root: reached before
  SetInt32(r[3], user::right, 5);
  bbs.Write();
  RunResult run = RunUserlist(bbs, {"--check"});
  EXPECT_EQ(run.exitCode, 11);
  // Depth first, left before right.
  EXPECT_EQ(run.out,
            Head(bbs, 256 + 6 * 256, 6, 0, 1, 5) + "unreached: " + Ref(bbs, 6) + "\n" +
                "bad link: " + Ref(bbs, 2) +
                " links left to record 9999: past the end; the file holds 6 records\n" +
                "bad link: " + Ref(bbs, 2) + " links right to record -4: below record 1\n" +
                "bad link: " + Ref(bbs, 3) + " links left to record 3: to itself\n" +
                "bad link: " + Ref(bbs, 4) +
                " links left to record 1: reached before: a loop, or two links to one subtree\n" +
                Tail(5, 0, 0, 1, 4, "0 field findings",
                     "damaged, 4 bad links; userlist --scan lists every record, and the BBS's "
                     "User/Balance rebuilds the tree"));
  // A root past the end: the tree header is the holder.
  bbs.users.root = 77;
  ExpectCheckReport(bbs, 11,
                    {"bad link: the tree's root at byte 12 is record 77: past the end; the file "
                     "holds 6 records\n"});
}

TEST(UserlistCheck, EveryKindOfFieldFindingFailsNothing) {
  TestBbs bbs;
  MakeSmall(bbs);
  UserRecord& r = bbs.users.records[1];
  r.bytes[user::alias.offset] = 30;      // text too long
  SetDate(r, user::firston, 95, 2, 30);  // no calendar date
  SetTime(r, user::lasttime, 24, 5);     // no time of day
  SetCode(r, user::netaddrtype, 3);      // code outside its table
  SetInt32(r, user::calls, 123456);      // widens the line
  SetDate(r, user::laston, 0, 0, 0);     // never set: no finding
  bbs.Write();
  RunResult run = RunUserlist(bbs, {"--check"});
  EXPECT_EQ(run.exitCode, 0);
  const std::string ref = Ref(bbs, 2);
  EXPECT_EQ(run.out,
            Head(bbs, 256 + 6 * 256, 6, 0, 1, 6) + "field: " + ref +
                ": alias: text length 30, more than its 25\n" + "field: " + ref +
                ": firston: 02-30-95 is no calendar date\n" + "field: " + ref +
                ": lasttime: 24:05 is no time of day\n" + "field: " + ref +
                ": netaddrtype: code 3 is outside its table\n" + "field: " + ref +
                ": calls: 123456 widens the fixed-column line\n" +
                Tail(6, 0, 0, 0, 0,
                     "5 field findings: 1 text too long, 1 no calendar date, 1 no time of day, 1 "
                     "code outside its table, 1 widens the fixed-column line",
                     "sound"));
}

// Examples stop at 100 a kind; counts never do.
TEST(UserlistCheck, ExamplesAreCappedCountsAreNot) {
  TestBbs bbs;
  bbs.users.records.assign(150, UserRecord{});
  for (int i = 0; i < 150; ++i) {
    UserRecord& record = bbs.users.records[static_cast<std::size_t>(i)];
    SetText(record, user::name, std::string(1, 'U').append(std::to_string(i + 1)));
    SetInt32(record, user::calls, -1);
  }
  bbs.users.root = 1;  // the others unreached
  bbs.Write();
  RunResult run = RunUserlist(bbs, {"--check"});
  EXPECT_EQ(run.exitCode, 10);
  auto count = [&](const std::string& prefix) {
    std::size_t n = 0;
    for (std::size_t at = run.out.find(prefix); at != std::string::npos;
         at = run.out.find(prefix, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("\nunreached: record "), 100u);
  EXPECT_NE(run.out.find("\nunreached: 49 more\n"), std::string::npos);
  EXPECT_EQ(count("\nfield: record "), 100u);
  EXPECT_NE(run.out.find("\nfield widens the fixed-column line: 50 more\n"), std::string::npos);
  EXPECT_NE(run.out.find("  error: 149 records that no link reaches\n"), std::string::npos);
  EXPECT_NE(run.out.find("  information: 150 field findings: 150 widens the fixed-column line"),
            std::string::npos);
}

// The same report as one JSON object, read with Python's json.
TEST(UserlistCheck, TheReportAsJson) {
  TestBbs bbs;
  MakeSmall(bbs);
  SetInt32(bbs.users.records[0], user::right, 9999);
  bbs.Write();
  RunResult run = RunUserlist(bbs, {"--check", "/j"});
  EXPECT_EQ(run.exitCode, 11);
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.back(), '\n');
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line";
  RunOptions python;
  python.args = {"python3", "-c",
                 "import json, sys\n"
                 "r = json.load(sys.stdin)\n"
                 "print(r['records'], r['root'], r['badLinks']['count'], r['verdict'])\n"
                 "link = r['badLinks']['first'][0]\n"
                 "print(link['record'], link['link'], link['value'], link['why'], link['name'])\n"};
  python.input = run.out;
  RunResult read = RunProgram("/usr/bin/env", python);
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out, "6 1 1 damaged\n1 right 9999 past the end SYSOP\n");
}

// A check writes nothing, not even the node file's growth.
TEST(UserlistCheck, WritesNothing) {
  TestBbs bbs;
  bbs.config.nodecount = 5;
  bbs.Write();
  WriteFileBytes(bbs.NodePath(), NodeFileBytes(1));
  for (const char* mode : {"--check", "--scan"}) {
    RunResult run = RunUserlist(bbs, {mode});
    EXPECT_EQ(run.exitCode, 0) << mode << run.err;
    EXPECT_TRUE(ReadFileBytes(bbs.NodePath()) == NodeFileBytes(1)) << mode;
  }
}

// A reader that holds read leases on files: the kernel breaks a lease when
// any process opens its file for writing, and an open for writing that does
// not wait (as userlist's do not) fails while it is broken. Broken() tells,
// once the run is over, whether any was.
struct LeaseHolder {
  pid_t pid = -1;
  int go = -1;
  bool supported = true;

  explicit LeaseHolder(const std::vector<std::string>& paths) {
    int ready[2], wait[2];
    if (pipe(ready) != 0 || pipe(wait) != 0) std::abort();
    pid = fork();
    if (pid == 0) {
      close(ready[0]);
      close(wait[1]);
      signal(SIGIO, SIG_IGN);
      std::vector<int> fds;
      char status = 0;
      for (const std::string& path : paths) {
        int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0 || fcntl(fd, F_SETLEASE, F_RDLCK) != 0) status = 1;
        fds.push_back(fd);
      }
      if (write(ready[1], &status, 1) != 1) _exit(3);
      char byte;
      while (read(wait[0], &byte, 1) > 0) {
      }
      for (int fd : fds) {
        if (fcntl(fd, F_GETLEASE) != F_RDLCK) _exit(1);
      }
      _exit(0);
    }
    close(ready[1]);
    close(wait[0]);
    char status = 1;
    if (read(ready[0], &status, 1) != 1) status = 1;
    close(ready[0]);
    supported = status == 0;
    go = wait[1];
  }
  bool Broken() {
    close(go);
    int status = 0;
    waitpid(pid, &status, 0);
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
};

// A check and a scan open every file for reading only: no lease on the
// configuration, the user file or the alias file breaks, and a node that
// lets others only read them is no hindrance. A listing, which opens them
// for writing too, breaks one.
TEST(UserlistCheck, OpensEveryFileForReadingOnly) {
  TestBbs bbs;
  const std::vector<std::string> files = {bbs.home + "/CONFIG.QRD", bbs.UserPath(),
                                          bbs.AliasPath()};
  for (const char* mode : {"--check", "--scan"}) {
    LeaseHolder reader(files);
    if (!reader.supported) GTEST_SKIP() << "this file system takes no leases";
    RunResult run = RunUserlist(bbs, {mode});
    EXPECT_EQ(run.exitCode, 0) << mode << run.err;
    EXPECT_EQ(run.err, std::string(mode) == "--check"
                           ? ""
                           : WidthNotice(2, 1, "SYSOP", "downloads does not fit its column"));
    EXPECT_FALSE(reader.Broken()) << mode;
  }
  LeaseHolder reader(files);
  static_cast<void>(RunUserlist(bbs, {}));
  EXPECT_TRUE(reader.Broken());
}

// A tree that lost a link lists part of its users; the scan lists them all,
// in file order, in every format, and leaves out the records never used.
TEST(UserlistScan, EveryUserOfAFileWhoseTreeLostALink) {
  TestBbs bbs;
  SetInt32(bbs.users.records[0], user::left, 0);  // the root's left subtree
  bbs.users.records.push_back(UserRecord{});
  bbs.Write();
  RunResult listing = RunUserlist(bbs, {});
  EXPECT_LT(listing.out.size(), ReferenceText("sample-fixed.txt").size());
  std::vector<UserRecord> users(bbs.users.records.begin(), bbs.users.records.end() - 1);
  const std::string notice = "userlist: the scan left out 1 record of all zeros, never used\r\n";
  RunResult fixed = RunUserlist(bbs, {"--scan"});
  EXPECT_EQ(fixed.exitCode, 0);
  EXPECT_EQ(fixed.out, FixedListing(users));
  EXPECT_EQ(fixed.err, notice + WidthNotice(2, 1, "SYSOP", "downloads does not fit its column"));
  RunResult delimited = RunUserlist(bbs, {"--scan", "/d", "//"});
  EXPECT_EQ(delimited.out, DelimitedListing(users, '/'));
  EXPECT_EQ(delimited.err, notice);
  // JSON: the record's number comes first; the rest is the listing's object.
  RunResult json = RunUserlist(bbs, {"--scan", "/j"});
  TestBbs sample;
  RunResult objects = RunUserlist(sample, {"/j"});
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < json.out.size();) {
    std::size_t end = json.out.find('\n', at);
    lines.push_back(json.out.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 22u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string prefix = "{\"record\":" + std::to_string(i + 1) + ",\"name\":";
    EXPECT_EQ(lines[i].rfind(prefix, 0), 0u) << lines[i];
    EXPECT_NE(objects.out.find("{\"name\":" + lines[i].substr(prefix.size())), std::string::npos)
        << "the listing's object of the same user";
  }
}

// A file that is no user file (too short for its headers, a header whose
// records begin outside the file: the configuration given by mistake, a
// first-record position in the wrong byte order) is refused alike by the
// listing and the scan, before anything is listed; the check gives it a
// verdict of its own, with no word of trees.
TEST(UserlistForeignFiles, RefusedAlikeAndReportedAsNoUserFile) {
  TestBbs bbs;
  std::vector<std::uint8_t> sample = ReadFileBytes(bbs.UserPath());
  std::vector<std::uint8_t> swapped = sample;
  std::reverse(swapped.begin() + 4, swapped.begin() + 8);  // base 256 as 0x00010000
  std::vector<std::uint8_t> random(3000);
  std::uint32_t seed = 12345;
  for (std::uint8_t& byte : random)
    byte = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string why;  // of the check's verdict
  };
  const Case cases[] = {
      {"the configuration", ReadFileBytes(bbs.home + "/CONFIG.QRD"), ""},
      {"20 bytes", std::vector<std::uint8_t>(sample.begin(), sample.begin() + 20),
       "the file is 20 bytes, shorter than the 24 bytes of a user file's two headers"},
      {"a base in the wrong byte order", swapped,
       "the file is 5888 bytes, and its header gives records of 256 bytes from byte 65536; a "
       "user file's records are 256 bytes or more, from byte 24 or later and inside the file"},
      {"random bytes", random, ""},
  };
  for (const Case& c : cases) {
    WriteFileBytes(bbs.UserPath(), c.bytes);
    RunResult listing = RunUserlist(bbs, {"/l"});
    RunResult scan = RunUserlist(bbs, {"--scan"});
    EXPECT_EQ(listing.exitCode, 2) << c.what;
    EXPECT_EQ(listing.out, "") << c.what;
    EXPECT_EQ(scan.exitCode, listing.exitCode) << c.what;
    EXPECT_EQ(scan.out, "") << c.what;
    EXPECT_EQ(scan.err, listing.err) << c.what;
    RunResult check = RunUserlist(bbs, {"--check"});
    EXPECT_EQ(check.exitCode, 12) << c.what;
    EXPECT_EQ(check.err, "") << c.what;
    EXPECT_EQ(check.out.find("tree"), std::string::npos) << c.what << "\n" << check.out;
    EXPECT_EQ(check.out.find("--check"), std::string::npos) << c.what;
    std::string verdict = check.out.substr(check.out.find("verdict: "));
    EXPECT_EQ(verdict.rfind("verdict: not a user file: ", 0), 0u) << c.what;
    if (!c.why.empty()) {
      EXPECT_EQ(verdict, "verdict: not a user file: " + c.why + "\n");
    }
    RunResult json = RunUserlist(bbs, {"--check", "/j"});
    EXPECT_EQ(json.exitCode, 12) << c.what;
    EXPECT_NE(json.out.find("\"verdict\":\"not a user file\""), std::string::npos) << json.out;
  }
}

// A record that a link reaches but that holds only zeros is damage, named
// with the record that links to it; the counts add up to the file's
// records. The DOS lines list its blank line, as the layout lists every
// record the walk reaches; JSON Lines, CSV and SQL, which hold users, leave
// it out: no phantom user with an empty name. Either way a notice names it
// and the link to it, its count of users is what was written, and another
// tells of the users below it that the walk could not reach.
TEST(UserlistCheck, AWipedRecordALinkReaches) {
  TestBbs bbs;
  // Record 5 hangs somewhere in the sample's tree; its subtree is lost.
  std::int32_t holder = 0;
  bool right = false;
  for (std::size_t i = 0; i < bbs.users.records.size(); ++i) {
    if (ReadInt32(bbs.users.records[i], user::left) == 5) holder = static_cast<std::int32_t>(i + 1);
    if (ReadInt32(bbs.users.records[i], user::right) == 5) {
      holder = static_cast<std::int32_t>(i + 1);
      right = true;
    }
  }
  ASSERT_NE(holder, 0);
  bbs.users.records[4] = UserRecord{};
  bbs.Write();
  RunResult check = RunUserlist(bbs, {"--check"});
  EXPECT_EQ(check.exitCode, 11);
  TextView name = ReadText(bbs.users.records[static_cast<std::size_t>(holder - 1)], user::name);
  EXPECT_NE(check.out.find("bad link: record " + std::to_string(holder) + " at byte " +
                           std::to_string(256 * holder) + " (" +
                           std::string(reinterpret_cast<const char*>(name.chars), name.length) +
                           ") links " + (right ? "right" : "left") +
                           " to record 5: a record of all zeros, wiped or never written\n"),
            std::string::npos)
      << check.out;
  RunOptions python;
  python.args = {"python3", "-c",
                 "import json, sys\n"
                 "r = json.load(sys.stdin)\n"
                 "print(r['reached'] + r['unused'] + r['unreached']['count'] == r['records'],\n"
                 "      r['unused'], r['verdict'])\n"};
  python.input = RunUserlist(bbs, {"--check", "/j"}).out;
  RunResult read = RunProgram("/usr/bin/env", python);
  EXPECT_EQ(read.out, "True 0 damaged\n") << read.err;
  // The listing: the users its walk reaches, the wiped record's blank line
  // among them, and a notice of the rest.
  RunResult listing = RunUserlist(bbs, {"/d"});
  EXPECT_EQ(listing.exitCode, 0);
  std::vector<UserRecord> listed = InOrder(bbs.users);
  const std::string users = std::to_string(listed.size() - 1);
  EXPECT_EQ(listing.out, DelimitedListing(listed));
  const std::string fewer = "userlist: listed " + users +
                            " of the 21 users the file holds: the tree's links reach no more; "
                            "userlist --check tells why, and userlist --scan lists them all\r\n";
  const std::string blank = "; record 5 (linked " + std::string(right ? "right" : "left") +
                            " from record " + std::to_string(holder) +
                            ") holds only zeros, wiped or never written: ";
  EXPECT_EQ(listing.err, fewer + "userlist: wrote " + users + " users and 1 line of zeros" + blank +
                             "listed as that line; userlist --check tells more\r\n");
  // The typed exports: a row a user, and none for the record of zeros.
  for (const std::vector<std::string>& typed :
       std::vector<std::vector<std::string>>{{"/j"}, {"--csv"}, {"--sql"}}) {
    RunResult run = RunUserlist(bbs, typed);
    EXPECT_EQ(run.exitCode, 0) << typed[0];
    EXPECT_EQ(run.err, fewer + "userlist: wrote " + users + " users" + blank +
                           "left out; userlist --check tells more\r\n")
        << typed[0];
    std::size_t lines = static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n'));
    if (typed[0] != "--sql") {
      // CSV's rows under its header.
      EXPECT_EQ(lines, listed.size() - (typed[0] == "/j" ? 1 : 0)) << typed[0];
    } else {
      RunOptions sqlite;
      sqlite.args = {"sqlite3", ":memory:"};
      sqlite.input = run.out + "SELECT count(*), count(NULLIF(name, '')) FROM users;\n";
      RunResult loaded = RunProgram("/usr/bin/env", sqlite);
      EXPECT_EQ(loaded.out, users + "|" + users + "\n") << loaded.err;
    }
  }
}

// A listing whose walk reaches fewer users than the file holds says so, and
// costs nothing more when it reaches them all.
TEST(UserlistTree, AListingThatReachesFewerUsersSaysSo) {
  const std::string tail =
      " users the file holds: the tree's links reach no more; userlist --check tells why, and "
      "userlist --scan lists them all\r\n";
  TestBbs lost;
  SetInt32(lost.users.records[0], user::left, 0);  // the root lets go of its left subtree
  lost.Write();
  RunResult run = RunUserlist(lost, {"/d"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, DelimitedListing(InOrder(lost.users)));
  EXPECT_EQ(run.err,
            "userlist: listed " + std::to_string(InOrder(lost.users).size()) + " of the 22" + tail);
  TestBbs empty;
  empty.users.root = 0;
  empty.Write();
  run = RunUserlist(empty, {"/d"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "userlist: listed 0 of the 22" + tail);
  // Records of all zeros are no users.
  TestBbs spare;
  spare.users.records.push_back(UserRecord{});
  spare.Write();
  EXPECT_EQ(RunUserlist(spare, {"/d"}).err, "");
}

// The scan lists what the file holds, and tells which records hold what no
// user record can: here the random bytes after the last record.
TEST(UserlistScan, RecordsNoUserRecordCouldBeAreNamed) {
  TestBbs bbs;
  std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
  std::uint32_t seed = 99;
  for (int i = 0; i < 1000; ++i)
    bytes.push_back(static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16));
  WriteFileBytes(bbs.UserPath(), bytes);
  RunResult scan = RunUserlist(bbs, {"--scan", "/d"});
  EXPECT_EQ(scan.exitCode, 0);
  EXPECT_EQ(scan.out.substr(0, ReferenceText("sample-delimited.txt").size()).size(),
            ReferenceText("sample-delimited.txt").size());
  EXPECT_EQ(scan.err,
            "userlist: the scan left out bytes 6656-6887 (232 bytes), too few for a record of "
            "the 256 bytes the header gives; userlist --check tells more\r\n"
            "userlist: the scan listed 3 records that hold values no user record can hold (a "
            "text longer than its field, a date or a time that is none, a code outside its "
            "table): records 23, 24 and 25; userlist --check tells more\r\n");
  // The sample's own records hold none.
  TestBbs sample;
  EXPECT_EQ(RunUserlist(sample, {"--scan", "/d"}).err, "");
}

// The scan says what it did not list: the bytes after the last whole record
// of a file cut short, or of records larger than the file. Records larger
// than a user record are scanned by their first 256 bytes, as the listing
// and the check read them; smaller ones are refused as by the listing.
TEST(UserlistScan, NamesWhatItLeavesOutAndTakesAnyRecordSize) {
  TestBbs sample;
  const std::vector<std::uint8_t> bytes = ReadFileBytes(sample.UserPath());
  const std::vector<UserRecord> users = sample.users.records;
  auto leftOut = [](const std::string& range, const std::string& count, int recsize) {
    return "userlist: the scan left out bytes " + range + " (" + count +
           "), too few for a record of the " + std::to_string(recsize) +
           " bytes the header gives; userlist --check tells more\r\n";
  };
  {
    TestBbs cut;
    WriteFileBytes(cut.UserPath(), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 5000));
    RunResult scan = RunUserlist(cut, {"--scan", "/j"});
    EXPECT_EQ(scan.exitCode, 0);
    EXPECT_EQ(std::count(scan.out.begin(), scan.out.end(), '\n'), 18);
    EXPECT_EQ(scan.err, leftOut("4864-4999", "136 bytes", 256));
  }
  {
    TestBbs huge;
    std::vector<std::uint8_t> header = bytes;
    header[2] = 0xFF;
    header[3] = 0xFF;  // records of 65,535 bytes
    WriteFileBytes(huge.UserPath(), header);
    RunResult scan = RunUserlist(huge, {"--scan"});
    EXPECT_EQ(scan.exitCode, 0);
    EXPECT_EQ(scan.out, "");
    EXPECT_EQ(scan.err, leftOut("256-5887", "5632 bytes", 65535));
  }
  {
    // Records of 512 bytes: each user's 256 and as many of random bytes.
    TestBbs wide;
    std::vector<std::uint8_t> file(bytes.begin(), bytes.begin() + 256);
    file[2] = 0x00;
    file[3] = 0x02;
    std::uint32_t seed = 7;
    for (const UserRecord& user : users) {
      file.insert(file.end(), user.bytes, user.bytes + 256);
      for (int i = 0; i < 256; ++i)
        file.push_back(static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16));
    }
    WriteFileBytes(wide.UserPath(), file);
    RunResult scan = RunUserlist(wide, {"--scan", "/d"});
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_EQ(scan.out, DelimitedListing(users));
    EXPECT_EQ(scan.err, "");
  }
  {
    TestBbs small;
    std::vector<std::uint8_t> header = bytes;
    header[2] = 200;
    header[3] = 0;
    WriteFileBytes(small.UserPath(), header);
    RunResult listing = RunUserlist(small, {});
    RunResult scan = RunUserlist(small, {"--scan"});
    EXPECT_EQ(listing.exitCode, 2);
    EXPECT_EQ(scan.exitCode, listing.exitCode);
    EXPECT_EQ(scan.out, "");
    EXPECT_EQ(scan.err, listing.err);
    EXPECT_EQ(ExplanationLine(scan.err),
              "userlist: cannot read the user file DATA\\USER.QRD (" + small.UserPath() +
                  "): its records are 200 bytes, smaller than a user record (256)");
  }
}

// A text that holds a line feed, a carriage return, an escape or a NUL,
// which break a line or act on a terminal, and two neighbours in tree order
// with one name, are findings of the check.
TEST(UserlistCheck, ControlBytesAndNamesTwice) {
  TestBbs bbs;
  MakeSmall(bbs);
  SetText(bbs.users.records[1], user::name, "MARGARET\nHOLLOWAY");
  SetText(bbs.users.records[2], user::location, "Lagos\x1b[2J");
  ExpectCheckReport(bbs, 0,
                    {"field: record 2 at byte 512 (MARGARET◙HOLLOWAY): name: holds a line feed "
                     "at character 9\n",
                     ": location: holds an escape at character 6\n"});
  // Two users of one name, but for case and trailing spaces, side by side.
  TestBbs twice;
  MakeSmall(twice);
  twice.users.records.push_back(twice.users.records[3]);
  SetText(twice.users.records.back(), user::name, [&] {
    TextView name = ReadText(twice.users.records[3], user::name);
    std::string lower(reinterpret_cast<const char*>(name.chars), name.length);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower + "  ";
  }());
  twice.users.root = LinkByName(twice.users.records);
  ExpectCheckReport(twice, 0,
                    {"its neighbour in tree order\n", "1 the same name as its neighbour"});
}

// The report is UTF-8 throughout: names decoded from code page 437, the
// host path as the host names it, decoded once.
TEST(UserlistCheck, TheReportIsOneEncoding) {
  TestBbs bbs;
  std::string folder = bbs.dir.path + "/\xC3\x85lesund";  // Ålesund, as Linux names it
  MakeDir(folder);
  std::string path = folder + "/USER.QRD";
  SetText(bbs.users.records[0], user::name, "M\x81ller");  // Müller in code page 437
  bbs.Write();
  WriteFileBytes(path, ReadFileBytes(bbs.UserPath()));
  RunOptions options;
  options.args = {"--file", path, "--check"};
  RunResult text = RunProgram(kUserlist, options);
  EXPECT_NE(text.out.find("(M\xC3\xBCller)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("/\xC3\x85lesund/USER.QRD"), std::string::npos) << text.out;
  options.args = {"--file", path, "--check", "/j"};
  RunResult json = RunProgram(kUserlist, options);
  EXPECT_NE(json.out.find("\"hostPath\":\"" + path + "\""), std::string::npos) << json.out;
}

RunResult FromStandardInput(const TestBbs& bbs, std::vector<std::string> args, bool pipe) {
  RunOptions options;
  args.insert(args.begin(), {"--file", "-"});
  options.args = args;
  options.cwd = bbs.dir.path;
  if (pipe) {
    std::vector<std::uint8_t> bytes = ReadFileBytes(bbs.UserPath());
    options.input.assign(bytes.begin(), bytes.end());
  } else {
    options.stdinPath = bbs.UserPath();
  }
  return RunProgram(kUserlist, options);
}

// The user file through a pipe, or as the file standard input is, gives
// what its path gives, in every format and for the check.
TEST(UserlistFile, StandardInputIsTheUserFileAsItsPathIs) {
  TestBbs bbs;
  SetInt32(bbs.users.records[3], user::right, 500);  // a damaged one, for the check
  bbs.Write();
  const std::vector<std::vector<std::string>> formats = {
      {}, {"/d"}, {"/j"}, {"/l", "//"}, {"--check"}, {"--check", "/j"}, {"--scan", "/d"}};
  for (const auto& args : formats) {
    std::vector<std::string> byPath = {"--file", bbs.UserPath()};
    byPath.insert(byPath.end(), args.begin(), args.end());
    RunOptions options;
    options.args = byPath;
    RunResult path = RunProgram(kUserlist, options);
    std::string shown = args.empty() ? "(none)" : args[0];
    for (bool pipe : {true, false}) {
      RunResult input = FromStandardInput(bbs, args, pipe);
      std::string expected = path.out;
      // The check names the file it read.
      if (!args.empty() && args[0] == "--check") {
        std::string named = bbs.UserPath() + " (" + bbs.UserPath() + ")";
        std::size_t at = expected.find(named);
        if (at != std::string::npos) expected.replace(at, named.size(), "- (standard input)");
        at = expected.find("\"file\":\"" + bbs.UserPath() + "\",\"hostPath\":\"" + bbs.UserPath() +
                           "\"");
        if (at != std::string::npos) {
          expected.replace(at, 2 * bbs.UserPath().size() + 23, "\"file\":\"-\",\"hostPath\":\"\"");
        }
      }
      EXPECT_EQ(input.exitCode, path.exitCode) << shown << pipe;
      EXPECT_TRUE(input.out == expected) << shown << " " << pipe << "\n"
                                         << input.out.substr(0, 300);
    }
  }
}

// A terminal is no user file: refused, with what to do.
TEST(UserlistFile, StandardInputThatIsATerminalIsRefused) {
  int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  RunOptions options;
  options.args = {"--file", "-"};
  options.stdinPath = ptsname(terminal);
  RunResult run = RunProgram(kUserlist, options);
  // /dev/stdin, which is that terminal too.
  options.args = {"--file", "/dev/stdin"};
  RunResult byPath = RunProgram(kUserlist, options);
  close(terminal);
  EXPECT_EQ(byPath.exitCode, 3);
  EXPECT_EQ(byPath.err,
            "Could not open the user file /dev/stdin.\r\nI/O Error Code = 5\r\n"
            "userlist: cannot open the user file /dev/stdin (/dev/stdin): standard input is a "
            "terminal; pipe the user file in (zcat USER.QRD.gz | userlist --file -) or give its "
            "path\r\n");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Could not open the user file -.\r\nI/O Error Code = 5\r\n"
            "userlist: cannot open the user file - (standard input): standard input is a "
            "terminal; pipe the user file in (zcat USER.QRD.gz | userlist --file -) or give its "
            "path\r\n");
}

}  // namespace

// Sizes and positions are 64-bit: a user file of 4 GiB and more lists,
// scans and checks every whole record it holds.
TEST(UserlistLargeFile, AFileOf4GiBListsScansAndChecksEveryRecord) {
  FileOf4GiB file;
  RunOptions options;
  options.args = {"--file", file.path};
  RunResult listing = RunProgram(kUserlist, options);
  EXPECT_EQ(listing.exitCode, 0) << listing.err;
  EXPECT_TRUE(listing.out == FixedListing(file.inTreeOrder));
  EXPECT_EQ(listing.err, "");
  options.args = {"--file", file.path, "--scan"};
  RunResult scan = RunProgram(kUserlist, options);
  EXPECT_EQ(scan.exitCode, 0) << scan.err;
  EXPECT_TRUE(scan.out == FixedListing(file.inFileOrder));
  EXPECT_EQ(scan.err, "userlist: the scan left out 16777209 records of all zeros, never used\r\n");
  options.args = {"--file", file.path, "--check"};
  RunResult check = RunProgram(kUserlist, options);
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_EQ(check.err, "");
  EXPECT_NE(
      check.out.find("size: 4294967552 bytes, 16777216 whole records, 0 bytes after the "
                     "last\ntree: root record " +
                     std::to_string(file.bbs.users.root) + ", 7 records reached by the links\n"),
      std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("information: 16777209 records of all zeros, never used\n"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("verdict: sound\n"), std::string::npos) << check.out;
}
