// The endings table in process, with no host behind it: a failure's lines
// and exit code come from the facts it carries alone, the code page it
// shows stored names in is the one given, and the check's verdicts end with
// their own codes.
#include "endings/endings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Lines(const Ending& ending) {
  std::string text;
  for (const EndingLine& line : ending.lines) text += line.text + "\n";
  return text;
}

FileAttempt UserFileAttempt(std::uint16_t dos, HostReason reason) {
  FileAttempt file;
  file.path = "DATA\\USER.QRD";
  file.hostPath = "/srv/bbs/DATA/USER.QRD";
  file.dos = dos;
  file.reason = reason;
  file.holder = 2817;
  return file;
}

TEST(Endings, LinesAndExitCodesFromTheFactsAlone) {
  struct Case {
    const char* what;
    Error failure;
    int exitCode;
    std::string lines;
  };
  TransferFailed held;
  held.role = FileRole::kUserFile;
  held.file = UserFileAttempt(kDosLockViolation, HostReason::kLocked);
  held.bytes = {280, 256};
  held.waitedMs = 60000;
  BrokenLink broken;
  broken.file = UserFileAttempt(kDosShortRead, HostReason::kEndOfFile);
  broken.link = {7, "\x8A\xA8\xAC", LinkSide::kRight, 9999, ""};
  broken.records = 22;
  const Case cases[] = {
      {"a record held past the waits", Error::Of(std::move(held)), 2,
       "READ Error 33 on file DATA\\USER.QRD\nI/O Error Code = 33\nuserlist: cannot read the "
       "user file DATA\\USER.QRD (/srv/bbs/DATA/USER.QRD): bytes 280-535 locked by another "
       "program (process 2817) for 60 s\n"},
      {"a standard stream without its placeholder",
       Error::Of(StreamsUntaken{"pickcol", kDosNoHandleLeft}), 4,
       "Runtime error 4 (no file handle left) on standard streams\npickcol: started without a "
       "standard stream, and no placeholder for it could be opened (no file handle left); start "
       "it with standard input, output and error open\n"},
      {"a link past the end, the name in the page given", Error::Of(std::move(broken)), 2, ""},
  };
  for (const Case& c : cases) {
    Ending ending = EndingOf(c.failure, static_cast<CodePage>(866));
    EXPECT_EQ(ending.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(ExitCodeOf(c.failure), c.exitCode) << c.what;
    if (!c.lines.empty()) {
      EXPECT_EQ(Lines(ending), c.lines) << c.what;
    }
  }
  // The name of record 7, stored in code page 866, is shown as Cyrillic.
  Ending link = EndingOf(cases[2].failure, static_cast<CodePage>(866));
  EXPECT_NE(Lines(link).find("record 7 (\xD0\x9A\xD0\xB8\xD0\xBC) links right to record 9999"),
            std::string::npos)
      << Lines(link);
  EXPECT_TRUE(EndingOf(Error{}).lines.empty());
  EXPECT_EQ(ExitCodeOf(Error{}), 0);
}

TEST(Endings, TheChecksVerdictsEndWithTheirCodes) {
  EXPECT_EQ(ExitCodeOfVerdict(Verdict::kSound), 0);
  EXPECT_EQ(ExitCodeOfVerdict(Verdict::kUnreached), 10);
  EXPECT_EQ(ExitCodeOfVerdict(Verdict::kDamaged), 11);
  EXPECT_EQ(ExitCodeOfVerdict(Verdict::kNotAUserFile), 12);
  EXPECT_EQ(ExitCodeOfVerdict(Verdict::kChanging), 13);
  EXPECT_EQ(VerdictExitsText(),
            "0 sound, 10 records no link reaches, 11 damaged, 12 no user file, 13 changing under "
            "every pass");
}

}  // namespace
