// The host layer's DOS paths and error numbers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "fixture/bbsfiles.h"
#include "host/doserror.h"
#include "host/dospath.h"
#include "tests/support/bbsdir.h"

namespace {

struct Resolved {
  std::uint16_t result;
  std::string path;  // the host path, or as far as it got
  HostReason reason;
};

Resolved Resolve(const std::string& dos) {
  std::string out;
  HostError result = ResolveDosPath(dos, &out);
  return Resolved{result.dos, out, result.reason};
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
    std::string path;  // relative to the drive's folder: resolved, or as far as it got
    HostReason reason;
  };
  const Case cases[] = {
      {"C:\\BBS\\DATA\\USER.QRD", 0, "/BBS/Data/user.qrd", HostReason::kNone},
      {"c:\\bbs\\data\\User.Qrd", 0, "/BBS/Data/user.qrd", HostReason::kNone},
      {"C:\\BBS\\\\Data\\user.qrd", 0, "/BBS/Data/user.qrd", HostReason::kNone},
      {"C:BBS\\DATA\\USER.QRD", 0, "/BBS/Data/user.qrd", HostReason::kNone},
      {"C:\\BBS\\DATA\\ALIAS.QRD", kDosFileNotFound, "/BBS/Data/ALIAS.QRD",
       HostReason::kFileMissing},
      {"C:\\BBS\\NODATA\\USER.QRD", kDosPathNotFound, "/BBS/NODATA", HostReason::kFolderMissing},
      {"C:\\BBS\\DATA\\USER.QRD\\X", kDosPathNotFound, "/BBS/Data/user.qrd/X",
       HostReason::kNotAFolder},
  };
  for (const Case& c : cases) {
    Resolved resolved = Resolve(c.dos);
    EXPECT_EQ(resolved.result, c.result) << c.dos;
    EXPECT_EQ(resolved.path, root.path + c.path) << c.dos;
    EXPECT_EQ(resolved.reason, c.reason) << c.dos;
  }
  Resolved noDrive = Resolve("D:\\BBS\\DATA\\USER.QRD");
  EXPECT_EQ(noDrive.result, kDosPathNotFound);
  EXPECT_EQ(noDrive.reason, HostReason::kDriveNotSet);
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
  for (const auto& [error, number] : cases)
    EXPECT_EQ(HostErrorFromSystemError(error).dos, number) << error;
  EXPECT_EQ(HostErrorFromSystemError(EROFS).reason, HostReason::kReadOnly);
  EXPECT_EQ(HostErrorFromSystemError(EACCES).reason, HostReason::kNoPermission);
}

}  // namespace
