// A soak with real concurrency: a node process that, for a few seconds, adds
// users, rewrites records in place under a lock of their range, re-links the
// tree by rotations that keep it a search tree, and locks ranges for short
// spells, while userlist lists the same files again and again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/littleendian.h"
#include "recfile/fields.h"
#include "tests/support/busynode.h"
#include "tests/support/userlist_run.h"

namespace {

constexpr int kStartUsers = 1500;

std::string NameOf(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "U%06d", i);
  return name;
}

// The node: keeps its own copy of the file and changes the file only through
// locked, positioned writes, as a BBS node does.
class Node {
 public:
  Node(const std::string& path, UserFileImage image) : image_(std::move(image)), random_(7) {
    fd_ = open(path.c_str(), O_RDWR);
    tree_.root = [this] { return image_.root; };
    tree_.link = [this](std::int32_t n, Int32Field side) { return ReadInt32(Record(n), side); };
    tree_.name = [this](std::int32_t n) {
      TextView name = ReadText(Record(n), user::name);
      return std::string(reinterpret_cast<const char*>(name.chars), name.length);
    };
    tree_.setLink = [this](std::int32_t n, Int32Field side, std::int32_t value) {
      SetLink(n, side, value);
    };
  }

  void Run(int seconds) {
    WorkFor(seconds * 1000L, random_,
            {[this] { Append(kStartUsers + added_++); }, [this] { Rewrite(); },
             [this] { RotateSomewhere(tree_, random_); },
             [this] { HoldBriefly(fd_, Position(RandomRecord())); }});
  }
  const UserFileImage& image() const { return image_; }

 private:
  std::uint32_t Position(std::int32_t n) const {
    return static_cast<std::uint32_t>(RecordStart(image_, n));
  }

  std::int32_t RandomRecord() {
    return static_cast<std::int32_t>(1 + random_() % image_.records.size());
  }

  // A link of record n (0: the tree root in the header).
  void SetLink(std::int32_t n, Int32Field field, std::int32_t value) {
    std::uint8_t bytes[4];
    WriteUint32LE(bytes, static_cast<std::uint32_t>(value));
    if (n == 0) {
      image_.root = value;
      PutLocked(fd_, 12, bytes, 4);
      return;
    }
    SetInt32(Record(n), field, value);
    PutLocked(fd_, Position(n) + field.offset, bytes, 4);
  }

  UserRecord& Record(std::int32_t n) { return image_.records[static_cast<std::size_t>(n - 1)]; }

  void Append(int number) {
    UserRecord record{};
    SetText(record, user::name, NameOf(number));
    SetText(record, user::alias, "new");
    image_.records.push_back(record);
    std::int32_t n = static_cast<std::int32_t>(image_.records.size());
    PutLocked(fd_, Position(n), record.bytes, 256);
    LinkNewRecord(tree_, n);
  }

  // The whole record, its calls and last date changed.
  void Rewrite() {
    std::int32_t n = RandomRecord();
    UserRecord& record = Record(n);
    SetInt32(record, user::calls, static_cast<std::int32_t>(random_() % 99999));
    SetDate(record, user::laston, 96, 1 + static_cast<int>(random_() % 12),
            1 + static_cast<int>(random_() % 28));
    PutLocked(fd_, Position(n), record.bytes, 256);
  }

  UserFileImage image_;
  std::mt19937 random_;
  int fd_;
  int added_ = 0;
  NodeTree tree_;
};

// A listing may end early only as documented: a link caught mid-change by
// the read (the lister takes no locks) that points past the end, or a walk
// led round by links changed under it. Each end has its exact lines on
// standard error, and a complete listing none but the notice of a long wait.
void CheckOutcome(const RunResult& run) {
  const std::string& err = run.err;
  if (run.exitCode == 0) {
    // Records moved by a rotation while the walk passes may be missed or
    // listed twice; that the listing is whole is all a lock-free reader has.
    std::size_t at = 0;
    const std::string notice = "userlist: waiting for another node to release ";
    while (at < err.size() && err.compare(at, notice.size(), notice) == 0) {
      std::size_t end = err.find("\r\n", at);
      if (end == std::string::npos) break;
      at = end + 2;
    }
    // A walk that missed users a rotation moved says so, as a tree changed
    // while it was listed.
    const std::string fewer = "userlist: listed ";
    const std::string changed =
        " users the file holds: the tree changed while it was listed (a node was writing); run "
        "userlist again, or userlist --scan lists them all\r\n";
    if (err.compare(at, fewer.size(), fewer) == 0 && err.size() > changed.size() &&
        err.compare(err.size() - changed.size(), changed.size(), changed) == 0 &&
        err.find("\r\n", at) == err.size() - 2) {
      at = err.size();
    }
    EXPECT_EQ(err.substr(at), "")
        << "a complete listing tells nothing but a long wait and a tree that changed";
  } else if (run.exitCode == 2) {
    const std::string lines =
        "READ Error 100 on file DATA\\USER.QRD\r\nI/O Error Code = 100\r\n" + kShortReadExplanation;
    EXPECT_EQ(ToolLines(err), lines) << err;
    // A link past the end: a damaged file, or one that changed under the
    // listing, as its second look tells.
    std::string explanation = ExplanationLine(err);
    EXPECT_TRUE(explanation.rfind("userlist: cannot read the user file DATA\\USER.QRD (", 0) == 0 ||
                (explanation.rfind("userlist: the user file DATA\\USER.QRD (", 0) == 0 &&
                 explanation.find(") changed while it was listed: ") != std::string::npos))
        << err;
  } else {
    EXPECT_EQ(run.exitCode, 4) << err;
    EXPECT_EQ(ToolLines(err).rfind("TREE Error: record ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  }
}

TEST(Soak, ListingsBesideABusyNode) {
  TestBbs bbs;
  bbs.users.records.clear();
  std::vector<int> order(kStartUsers);
  for (int i = 0; i < kStartUsers; ++i) order[static_cast<std::size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  for (int i : order) {
    UserRecord record{};
    SetText(record, user::name, NameOf(i));
    SetText(record, user::location, "Astoria, OR");
    SetInt32(record, user::calls, i);
    bbs.users.records.push_back(record);
  }
  bbs.users.root = LinkByName(bbs.users.records);
  bbs.config.timermethod = 2;
  bbs.Write();
  const std::vector<std::uint8_t> alias = ReadFileBytes(bbs.AliasPath());
  const std::vector<std::uint8_t> nodes = ReadFileBytes(bbs.NodePath());
  const std::string finalImage = bbs.dir.path + "/final.bin";

  pid_t writer = fork();
  if (writer == 0) {
    Node node(bbs.UserPath(), bbs.users);
    node.Run(SoakSeconds());
    std::vector<std::uint8_t> written = UserFileBytes(node.image());
    WriteUint32LE(written.data() + 8, kStartUsers);  // the header's count, which nodes leave
    WriteFileBytes(finalImage, written);
    _exit(0);
  }

  int runs = 0, complete = 0, lines = 0;
  int status = 0;
  for (bool writing = true; writing;) {
    writing = waitpid(writer, &status, WNOHANG) == 0;
    RunOptions options;
    options.cwd = bbs.home;
    options.unsetEnv = {"KORVA"};
    RunResult run = RunProgram(kUserlist, options);
    ++runs;
    // The lines there are are whole: 342 characters and CR LF, each naming a
    // user.
    const std::string& out = run.out;
    std::size_t at = 0;
    while (at + 344 <= out.size() && out[at] == 'U' && out.compare(at + 342, 2, "\r\n") == 0) {
      at += 344;
      ++lines;
    }
    EXPECT_EQ(out.substr(at), "") << "standard output holds whole lines only";
    CheckOutcome(run);
    complete += run.exitCode == 0;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GE(runs, 2);
  std::printf("soak: %d runs, %d complete, %d lines\n", runs, complete, lines);
  // Nothing changed but what the node wrote.
  EXPECT_TRUE(ReadFileBytes(bbs.UserPath()) == ReadFileBytes(finalImage));
  EXPECT_TRUE(ReadFileBytes(bbs.AliasPath()) == alias);
  EXPECT_TRUE(ReadFileBytes(bbs.NodePath()) == nodes);
  // And once the node is done, a listing shows the whole tree it left.
  UserFileImage left;
  std::vector<std::uint8_t> bytes = ReadFileBytes(finalImage);
  left.root = ReadInt32LE(bytes.data() + 12);
  for (std::size_t at = 256; at + 256 <= bytes.size(); at += 256) {
    UserRecord record;
    std::memcpy(record.bytes, bytes.data() + at, 256);
    left.records.push_back(record);
  }
  RunOptions options;
  options.cwd = bbs.home;
  options.unsetEnv = {"KORVA"};
  RunResult last = RunProgram(kUserlist, options);
  EXPECT_EQ(last.exitCode, 0);
  EXPECT_EQ(last.err, "");
  EXPECT_EQ(last.out, FixedListing(InOrder(left)));
}

}  // namespace
