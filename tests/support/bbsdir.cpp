// Temporary BBS folders and the expected listings of them.
#include "tests/support/bbsdir.h"

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

TempDir::TempDir() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/userlist-test-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) std::abort();
  path = name.data();
}

TempDir::~TempDir() {
  nftw(
      path.c_str(),
      [](const char* file, const struct stat*, int, struct FTW*) { return remove(file); }, 16,
      FTW_DEPTH | FTW_PHYS);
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
  if (bytes.empty()) std::abort();
  return std::string(bytes.begin(), bytes.end());
}

std::string LegendText() {
  return ReferenceText("legend.txt");
}
