// Temporary BBS folders for end-to-end tests of userlist, and what a correct
// listing of them is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fixture/bbsfiles.h"
#include "tests/support/oracle.h"
#include "userfile/userrecord.h"

// A fresh folder under the system's temporary folder, removed with all it
// holds at the end of the scope.
struct TempDir {
  TempDir();
  // In the given folder instead.
  explicit TempDir(const std::string& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // Writes text to the file name in the folder, replacing it; its path.
  std::string Save(const std::string& name, const std::string& text) const;
  std::string path;
};

// A folder for a sparse file of gigabytes: one in memory (/dev/shm), whose
// holes read back at memory's speed, where the system has one, else the
// temporary folder.
TempDir SparseFileDir();

void MakeDir(const std::string& path);
bool FileExists(const std::string& path);

// A BBS in a temporary folder: CONFIG.QRD in the home folder, the data files
// in home/DATA, named in the configuration as "DATA\".
struct TestBbs {
  TempDir dir;
  std::string home;
  std::string data;
  ConfigValues config;
  UserFileImage users;
  bool writeAlias = true;

  // A BBS of the sample's users, linked by name.
  TestBbs();
  // Writes (again) every file of the BBS.
  void Write();
  std::string UserPath() const { return data + "/USER.QRD"; }
  std::string AliasPath() const { return data + "/ALIAS.QRD"; }
  std::string NodePath() const { return data + "/NODES.QRD"; }
};

// The user file of a small BBS (six of the sample's users, linked by name)
// grown, as a sparse file in a SparseFileDir, past 4 GiB: a seventh user at
// record 16,777,215, the last record wholly below 4 GiB, linked as the
// rightmost of the tree, and an unused record after it, on which the file
// ends 256 bytes past 4 GiB. The users in tree order, for the listing; in
// file order, for the scan.
struct FileOf4GiB {
  static constexpr std::int32_t kFar = 16777215;
  static constexpr std::uint64_t kSize = 0x100000000ULL + 256;
  TestBbs bbs;
  TempDir dir = SparseFileDir();
  std::string path = dir.path + "/USER.QRD";
  std::vector<UserRecord> inTreeOrder;
  std::vector<UserRecord> inFileOrder;
  FileOf4GiB();
};

// Two of the sample's users whose links make a loop: the root, record 1,
// links right to record 2, which links left back to it.
void MakeTwoRecordLoop(TestBbs& bbs);

// The sample's users and more: texts that begin as formulas do, texts with
// quotes, commas, line ends, NUL and every other byte, dates of all zeros and
// of no calendar, and the extremes of every kind of number; linked by name
// and written.
void MakeHostileUsers(TestBbs& bbs);

// The records of a tree in order (left subtree, record, right subtree),
// followed independently of the lister's walk.
std::vector<UserRecord> InOrder(const UserFileImage& image);

// A committed reference output of the sample BBS (tests/reference), byte for
// byte as userlist wrote it: "sample-fixed.txt", "legend.txt", ...
std::string ReferenceText(const std::string& name);

// The legend, from its reference file.
std::string LegendText();
