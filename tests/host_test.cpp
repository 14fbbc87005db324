// The host layer's DOS paths and error numbers, and the configuration
// module's AddBackslash.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "config/config.h"
#include "fixture/bbsfiles.h"
#include "host/doserror.h"
#include "host/dospath.h"
#include "tests/support/bbsdir.h"

namespace {

struct Resolved {
  std::uint16_t result;
  std::string path;
};

Resolved Resolve(const std::string& dos, bool forCreate = false) {
  char out[kHostPathCapacity];
  std::uint16_t result = ResolveDosPath(dos.c_str(), out, sizeof out, forCreate);
  return Resolved{result, result == 0 ? std::string(out) : std::string()};
}

TEST(DosPaths, BackslashesDrivesAndCase) {
  TempDir root;
  MakeDir(root.path + "/BBS");
  MakeDir(root.path + "/BBS/Data");
  WriteFileBytes(root.path + "/BBS/Data/user.qrd", {1});
  setenv("DOSDRIVE_C", root.path.c_str(), 1);
  unsetenv("DOSDRIVE_D");
  struct Case {
    std::string dos;
    std::uint16_t result;
    std::string path;  // relative to the drive's folder
  };
  const Case cases[] = {
      {"C:\\BBS\\DATA\\USER.QRD", 0, "/BBS/Data/user.qrd"},
      {"c:\\bbs\\data\\User.Qrd", 0, "/BBS/Data/user.qrd"},
      {"C:\\BBS\\\\Data\\user.qrd", 0, "/BBS/Data/user.qrd"},
      {"C:BBS\\DATA\\USER.QRD", 0, "/BBS/Data/user.qrd"},
      {"C:\\BBS\\DATA\\ALIAS.QRD", kDosFileNotFound, ""},
      {"C:\\BBS\\NODATA\\USER.QRD", kDosPathNotFound, ""},
      {"C:\\BBS\\DATA\\USER.QRD\\X", kDosPathNotFound, ""},
      {"D:\\BBS\\DATA\\USER.QRD", kDosPathNotFound, ""},
  };
  for (const Case& c : cases) {
    Resolved resolved = Resolve(c.dos);
    EXPECT_EQ(resolved.result, c.result) << c.dos;
    if (c.result == 0) {
      EXPECT_EQ(resolved.path, root.path + c.path) << c.dos;
    }
  }
  Resolved created = Resolve("C:\\bbs\\data\\CHAT.QRD", true);
  EXPECT_EQ(created.result, 0);
  EXPECT_EQ(created.path, root.path + "/BBS/Data/CHAT.QRD");
  unsetenv("DOSDRIVE_C");
}

TEST(DosPaths, RelativePathsStayRelative) {
  Resolved resolved = Resolve("NO_SUCH_FOLDER\\X");
  EXPECT_EQ(resolved.result, kDosPathNotFound);
  Resolved here = Resolve("NO_SUCH_FILE.QRD");
  EXPECT_EQ(here.result, kDosFileNotFound);
}

TEST(DosErrors, HostErrorsBecomeDosNumbers) {
  const std::pair<int, std::uint16_t> cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3},  {EMFILE, 4}, {EACCES, 5},  {EROFS, 5},   {EISDIR, 5},
      {EBADF, 6},  {ENOSPC, 101}, {EIO, 162},  {ENXIO, 152}, {EPIPE, 160}, {12345, 162},
  };
  for (const auto& [error, number] : cases) EXPECT_EQ(DosResultFromErrno(error), number) << error;
}

TEST(Configuration, AddBackslash) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"D:\\BBS", "D:\\BBS\\"}, {"E:", "E:"}, {"D:\\BBS\\", "D:\\BBS\\"},
      {"bbs", "bbs\\"},
  };
  for (const auto& [text, expected] : cases) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    AddBackslash(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, expected) << text;
  }
  char sixty[62];
  std::memset(sixty, 'x', 60);
  sixty[60] = '\0';
  AddBackslash(sixty, sizeof sixty);
  EXPECT_EQ(std::strlen(sixty), 61u);
}

}  // namespace
