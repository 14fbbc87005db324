// Temporary BBS folders and the expected listings of them.
#include "tests/support/bbsdir.h"

#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <vector>

#include "recfile/fields.h"

namespace {

std::string TemporaryFolder() {
  const char* base = getenv("TMPDIR");
  return base != nullptr ? base : "/tmp";
}

}  // namespace

TempDir::TempDir() : TempDir(TemporaryFolder()) {}

TempDir::TempDir(const std::string& parent) {
  // mkdtemp writes the folder's real name over the six X's, so it needs a writable copy that ends
  // in NUL; the range copied from the string leaves the NUL out, hence the push_back below.
  std::string pattern = parent + "/userlist-test-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) std::abort();
  path = name.data();
}

TempDir::~TempDir() {
  // FTW_DEPTH hands over a folder after its contents, so remove finds it empty; FTW_PHYS keeps the
  // walk from following symbolic links out of the folder.
  nftw(
      path.c_str(),
      [](const char* file, const struct stat*, int, struct FTW*) { return remove(file); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

std::string TempDir::Save(const std::string& name, const std::string& text) const {
  std::string file = path + "/" + name;
  // The unnamed stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

void MakeTwoRecordLoop(TestBbs& bbs) {
  // Links count records from 1, so records[0] is record 1. All four links are set, as the sample's
  // own may point to records just cut off.
  bbs.users.records.resize(2);
  SetInt32(bbs.users.records[0], user::left, 0);
  SetInt32(bbs.users.records[0], user::right, 2);
  SetInt32(bbs.users.records[1], user::left, 1);
  SetInt32(bbs.users.records[1], user::right, 0);
  bbs.users.root = 1;
  bbs.Write();
}

TempDir SparseFileDir() {
  struct stat info;
  bool memory =
      stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && access("/dev/shm", W_OK | X_OK) == 0;
  // TempDir cannot be copied; the returned one is built directly in the caller's object, so its
  // folder is removed only once.
  return TempDir(memory ? "/dev/shm" : TemporaryFolder());
}

FileOf4GiB::FileOf4GiB() {
  std::vector<UserRecord>& records = bbs.users.records;
  records.resize(6);
  SetInt32(records[0], user::downloads, 99999);  // no line wider than 342
  // A copy, not a reference: push_back may move the vector's storage.
  UserRecord far = records[1];
  SetText(far, user::name, "ZZ FARAWAY");
  // As record 7 of the small file, the tree's order of it is known.
  records.push_back(far);
  bbs.users.root = LinkByName(records);
  // Both expected lists are taken while the user is still record 7: InOrder indexes records by
  // link, and kFar would lie far outside the seven.
  inTreeOrder = InOrder(bbs.users);
  inFileOrder = records;
  for (UserRecord& record : records) {
    for (Int32Field side : {user::left, user::right}) {
      if (ReadInt32(record, side) == 7) SetInt32(record, side, kFar);
    }
  }
  // Read back for the links LinkByName gave it, then dropped, so that the small file ends at
  // record 6.
  far = records.back();
  records.pop_back();
  bbs.Write();
  WriteFileBytes(path, ReadFileBytes(bbs.UserPath()));
  int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) std::abort();
  // 256 + 16777214 * 256 = 4294967040, so the record ends exactly at 4 GiB. The cast comes before
  // the multiplication because the product overflows 32 signed bits.
  off_t at = 256 + static_cast<off_t>(kFar - 1) * 256;
  if (pwrite(fd, far.bytes, 256, at) != 256 || ftruncate(fd, static_cast<off_t>(kSize)) != 0) {
    std::abort();
  }
  close(fd);
}

void MakeDir(const std::string& path) {
  mkdir(path.c_str(), 0755);
}

bool FileExists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

TestBbs::TestBbs() {
  home = dir.path + "/bbs";
  data = home + "/DATA";
  MakeDir(home);
  MakeDir(data);
  config.datadir = "DATA\\";
  config.timermethod = 1;
  users.records = SampleUsers();
  users.root = LinkByName(users.records);
  Write();
}

void TestBbs::Write() {
  WriteFileBytes(home + "/CONFIG.QRD", ConfigBytes(config));
  WriteFileBytes(UserPath(), UserFileBytes(users));
  // With writeAlias false an alias file from an earlier Write, the constructor's included, stays
  // on disk.
  if (writeAlias) WriteFileBytes(AliasPath(), AliasFileBytes(users.records));
  WriteFileBytes(NodePath(), NodeFileBytes(config.nodecount + 1));
}

// With a stack of its own rather than recursion: a test tree may be a chain
// of a million levels, and no helper may need a stack as deep as its tree.
std::vector<UserRecord> InOrder(const UserFileImage& image) {
  std::vector<UserRecord> order;
  std::vector<std::int32_t> pending;  // records whose left subtree is being listed
  auto record = [&](std::int32_t n) -> const UserRecord& {
    return image.records[static_cast<std::size_t>(n - 1)];
  };
  std::int32_t n = image.root;
  // A link of 0 ends only one branch; the walk ends when nothing is pending either. With root 2,
  // left 1 and right 3, it pushes 2 and 1, lists 1, then 2, then pushes and lists 3. The links
  // must be free of loops, or this never ends.
  while (n != 0 || !pending.empty()) {
    if (n != 0) {
      pending.push_back(n);
      n = ReadInt32(record(n), user::left);
      continue;
    }
    n = pending.back();
    pending.pop_back();
    order.push_back(record(n));
    n = ReadInt32(record(n), user::right);
  }
  return order;
}

std::string ReferenceText(const std::string& name) {
  std::vector<std::uint8_t> bytes = ReadFileBytes(std::string(REFERENCE_DIR) + "/" + name);
  // An empty reference stops the run rather than pass as expected text.
  if (bytes.empty()) std::abort();
  return std::string(bytes.begin(), bytes.end());
}

std::string LegendText() {
  return ReferenceText("legend.txt");
}

// The sample's users and more: texts that begin as formulas do, texts with
// quotes, commas, line ends, NUL and every other byte (a network address
// that begins with '=' among them), dates of all zeros and of no calendar,
// and the extremes of every kind of number.
void MakeHostileUsers(TestBbs& bbs) {
  std::vector<UserRecord> records = SampleUsers();
  const char* const starts[] = {"=HYPERLINK(\"x\")", "+47 22 00 00 00", "-2+3",
                                "@SUM(A1)",          "\tTAB",           "\rCR"};
  for (const char* start : starts) {
    UserRecord record = records[0];
    SetText(record, user::name, std::string("Z ") + start);
    SetText(record, user::phoneno, start);
    records.push_back(record);
  }
  UserRecord odd = records[0];
  SetText(odd, user::name, "QUOTE \"AND\", COMMA");
  // The explicit length carries the text past its inner NUL; 14 also counts the literal's closing
  // NUL.
  SetText(odd, user::alias, std::string("NUL\0AND\r\nLINE", 14));
  std::string every;
  // Byte b lands at index b - 1, so the piece from index 60 below begins with byte 61, '='.
  for (int b = 1; b < 0x100; ++b) every += static_cast<char>(b);
  SetText(odd, user::location, every.substr(0, 30));
  SetText(odd, user::systype, every.substr(30, 30));
  SetText(odd, user::netaddrdata, every.substr(60, 40));
  SetText(odd, user::subboard, every.substr(100, 20));
  SetText(odd, user::language, "");
  SetDate(odd, user::firston, 0, 0, 0);
  SetDate(odd, user::laston, 95, 2, 30);
  SetTime(odd, user::lasttime, 24, 0);
  SetInt32(odd, user::calls, INT32_MIN);
  SetInt32(odd, user::uploads, INT32_MAX);
  SetInt16(odd, user::msglevel, INT16_MIN);
  SetInt16(odd, user::timelimit, INT16_MAX);
  SetByte(odd, user::fproto, 255);
  records.push_back(odd);
  UserRecord high = records[0];
  // Index 127 is byte 128: this record's four pieces run from there to 255.
  SetText(high, user::name, "HIGH " + every.substr(127, 20));
  SetText(high, user::location, every.substr(147, 30));
  SetText(high, user::systype, every.substr(177, 30));
  SetText(high, user::netaddrdata, every.substr(207, 48));
  records.push_back(high);
  // The copied records still carry the links of records[0]; LinkByName sets them anew in this
  // vector, so it must run before the vector is stored.
  bbs.users.root = LinkByName(records);
  bbs.users.records = records;
  bbs.Write();
}
