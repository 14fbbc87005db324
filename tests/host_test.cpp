// The host layer's DOS paths and error numbers, and the code pages.
#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "fixture/bbsfiles.h"
#include "host/doserror.h"
#include "host/dospath.h"
#include "tests/support/bbsdir.h"
#include "text/unicode.h"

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

// The text a Windows console is given: UTF-8 decoded, whatever is no UTF-8
// (a stored name's code page 437 among it) taken byte by byte as code page
// 437; and the system's UTF-16 back as UTF-8.
TEST(Unicode, ConsoleTextAndBack) {
  struct Case {
    const char* what;
    std::string text;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"ASCII and CR LF", "ABC\r\n", u"ABC\r\n"},
      {"two, three and four bytes", "\xC3\x84 \xE2\x94\x80 \xF0\x9F\x98\x80",
       u"\u00C4 \u2500 \U0001F600"},
      {"code page 437 among UTF-8", "\x8ELTER \xE2\x94\x80", u"\u00C4LTER \u2500"},
      {"a sequence cut short", "\xE2\x94", u"\u0393\u00F6"},
      {"an overlong form", "\xC0\xAF", u"\u2514\u00BB"},
      {"a surrogate in UTF-8", "\xED\xA0\x80", u"\u03C6\u00E1\u00C7"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Utf16OfText(c.text) == c.utf16) << c.what;
  }
  EXPECT_EQ(Utf8OfUtf16(u"\u00C4 \U0001F600 \u0416"), "\xC3\x84 \xF0\x9F\x98\x80 \xD0\x96");
  EXPECT_EQ(Utf8OfUtf16(std::u16string(1, char16_t{0xD800}) + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf8OfDosText("\x8E\xC4\x01"), "\xC3\x84\xE2\x94\x80\x01");
}

// Every byte of every code page, decoded as the system's iconv decodes it;
// and a byte that begins no UTF-8 among host text, as the page has it.
TEST(CodePages, EveryByteAsIconvDecodesIt) {
  for (CodePage page : kCodePages) {
    std::string name = "CP" + std::to_string(static_cast<int>(page));
    iconv_t decoder = iconv_open("UTF-8", name.c_str());
    ASSERT_NE(decoder, reinterpret_cast<iconv_t>(-1)) << name;
    for (int b = 0x20; b < 0x100; ++b) {
      if (b == 0x7F) continue;  // DEL, a control
      char in[1] = {static_cast<char>(b)};
      char out[8];
      char* from = in;
      char* to = out;
      std::size_t inLeft = 1;
      std::size_t outLeft = sizeof out;
      ASSERT_NE(iconv(decoder, &from, &inLeft, &to, &outLeft), static_cast<std::size_t>(-1))
          << name << " " << b;
      std::string expected(out, sizeof out - outLeft);
      EXPECT_EQ(Utf8OfDosText(std::string(1, static_cast<char>(b)), page), expected)
          << name << " byte " << b;
    }
    iconv_close(decoder);
  }
  EXPECT_EQ(Utf8OfHostText("\x9D \xC3\x84", static_cast<CodePage>(865)), "\xC3\x98 \xC3\x84");
  EXPECT_EQ(Utf8OfHostText("\x9D", CodePage::k437), "\xC2\xA5");
  EXPECT_EQ(CodePageNumbered("866"), static_cast<CodePage>(866));
  EXPECT_FALSE(CodePageNumbered("1252").has_value());
  EXPECT_FALSE(CodePageNumbered("0437").has_value());
}

}  // namespace
