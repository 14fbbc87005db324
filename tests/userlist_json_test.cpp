// userlist /j as a process: JSON Lines that strict readers take (the tests'
// own, Python's json and jq where they are installed), the same users as the
// delimited export, and code page 437 decoded as iconv decodes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "recfile/fields.h"
#include "tests/support/csv.h"
#include "tests/support/json.h"
#include "tests/support/userlist_run.h"

namespace {

std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = text.find(end, at);
    if (next == std::string::npos) next = text.size();
    lines.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  return lines;
}

bool Installed(const std::string& program) {
  RunOptions probe;
  probe.args = {"-c", "command -v " + program};
  return RunProgram("/bin/sh", probe).exitCode == 0;
}

TEST(UserlistJson, ObjectsOfTheSameUsersAsTheDelimitedExport) {
  TestBbs bbs;
  RunResult run = RunUserlist(bbs, {"/j"});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find('\r'), std::string::npos) << "LF line ends";
  ASSERT_EQ(run.out.back(), '\n');
  std::vector<std::string> objects = Lines(run.out.substr(0, run.out.size() - 1), "\n");
  std::vector<std::string> rows = Lines(ReferenceText("sample-delimited.txt"), "\r\n");
  ASSERT_EQ(objects.size(), rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    auto object = ParseJsonObject(objects[k]);
    auto fields = ParseCsvLine(rows[k]);
    ASSERT_TRUE(object.has_value()) << objects[k];
    ASSERT_TRUE(fields.has_value());
    ASSERT_EQ(object->size(), 38u);
    for (int i = 0; i < 38; ++i) {
      const auto& [key, value] = (*object)[static_cast<std::size_t>(i)];
      const CsvField& field = (*fields)[static_cast<std::size_t>(i)];
      EXPECT_EQ(key, kOracleColumns[i].name);
      // Texts and numbers are the same in both; the sample's texts are ASCII.
      if (value.kind == JsonValue::Kind::kNumber || !field.quoted) {
        EXPECT_EQ(value.text, field.text) << key << " of user " << k;
      }
      if (key == "name" || key == "alias" || key == "location" || key == "phoneno") {
        EXPECT_EQ(value.text, field.text) << key << " of user " << k;
      }
    }
  }
  // The legend and the slash dates change nothing (a warning says so).
  for (auto args : {std::vector<std::string>{"/l", "/J"}, std::vector<std::string>{"/j", "//"}}) {
    EXPECT_TRUE(RunUserlist(bbs, args).out == run.out) << args[0];
  }
}

TEST(UserlistJson, PythonAndJqReadTheSameUsers) {
  TestBbs bbs;
  const std::string json = RunUserlist(bbs, {"/j"}).out;
  std::string names;
  for (const std::string& row : Lines(ReferenceText("sample-delimited.txt"), "\r\n")) {
    if (row.empty()) continue;
    names += (*ParseCsvLine(row))[0].text + "\n";
  }
  bool any = false;
  if (Installed("python3")) {
    any = true;
    RunOptions python;
    python.args = {"-c",
                   "import json, sys\n"
                   "def members(pairs):\n"
                   "    keys = [k for k, _ in pairs]\n"
                   "    assert len(set(keys)) == len(keys), 'duplicate key'\n"
                   "    return dict(pairs)\n"
                   "for line in sys.stdin:\n"
                   "    user = json.loads(line, object_pairs_hook=members)\n"
                   "    assert len(user) == 38\n"
                   "    print(user['name'])\n"};
    python.input = json;
    RunResult read = RunProgram("/usr/bin/env", [&] {
      RunOptions o = python;
      o.args.insert(o.args.begin(), "python3");
      return o;
    }());
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, names);
  }
  if (Installed("jq")) {
    any = true;
    RunOptions jq;
    jq.args = {"jq", "-r", "select(.calls > 100) | .name"};
    jq.input = json;
    RunResult read = RunProgram("/usr/bin/env", jq);
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_FALSE(read.out.empty());
    for (const std::string& name : Lines(read.out, "\n")) {
      if (!name.empty()) {
        EXPECT_NE(names.find(name + "\n"), std::string::npos) << name;
      }
    }
  }
  if (!any) GTEST_SKIP() << "neither python3 nor jq is installed";
}

// Where the text is decoded, it is decoded from the BBS's code page: the
// lines at a terminal (here forced into a pipe with --encoding=utf-8), the
// check's report and the notice that names a user; the legend stays code
// page 437, and into a file the lines keep the file's bytes.
TEST(UserlistJson, DecodedFormsTakeTheCodePage) {
  TestBbs bbs;
  // IVAN in code page 866 for the sample's first user whose download count
  // is too wide for its column (the other's made to fit), and a record no
  // link reaches.
  SetText(bbs.users.records[13], user::name, "\x88\x82\x80\x8D");
  SetInt32(bbs.users.records[0], user::downloads, 1000);
  bbs.users.root = LinkByName(bbs.users.records);
  UserRecord lost = bbs.users.records[1];
  SetText(lost, user::name, "\x8F\x85\x92\x90");  // PETR
  bbs.users.records.push_back(lost);
  bbs.Write();
  RunResult russian = RunUserlist(bbs, {"/l", "--encoding=utf-8", "--codepage", "866"});
  RunResult plain = RunUserlist(bbs, {"/l", "--encoding=utf-8"});
  ASSERT_EQ(russian.exitCode, 0) << russian.err;
  std::size_t legendEnd = plain.out.find("\r\n", plain.out.find("Language")) + 2;
  EXPECT_EQ(russian.out.substr(0, legendEnd), plain.out.substr(0, legendEnd)) << "the legend";
  EXPECT_NE(russian.out.find("ИВАН"), std::string::npos);
  EXPECT_NE(russian.err.find("(ИВАН), where downloads does not fit its column"), std::string::npos)
      << russian.err;
  RunResult bytes = RunUserlist(bbs, {"--codepage", "866"});
  RunResult bytes437 = RunUserlist(bbs, {});
  EXPECT_TRUE(bytes.out == bytes437.out) << "into a pipe, the file's bytes";
  RunResult check = RunUserlist(bbs, {"--check", "--codepage", "866"});
  EXPECT_EQ(check.exitCode, 10) << check.err;
  EXPECT_NE(check.out.find("(ПЕТР)\n"), std::string::npos) << check.out;
  RunResult checkJson = RunUserlist(bbs, {"--check", "/j", "--codepage", "866"});
  EXPECT_NE(checkJson.out.find("\"name\":\"ПЕТР\""), std::string::npos) << checkJson.out;
}

// Every byte of each code page's upper half, in the texts of one user,
// comes out of /j, --csv and --sql as iconv decodes that code page, given
// with --codepage; without it, as code page 437.
TEST(UserlistJson, EveryCodePageAsIconvDecodesIt) {
  TestBbs bbs;
  UserRecord record{};
  std::string high;
  for (int b = 0x80; b < 0x100; ++b) high += static_cast<char>(b);
  const TextField fields[] = {user::name,    user::alias,   user::location,
                              user::systype, user::phoneno, user::netaddrdata};
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (TextField field : fields) {
    parts.push_back(high.substr(at, field.max));
    SetText(record, field, parts.back());
    at += parts.back().size();
  }
  ASSERT_GE(at, high.size());
  bbs.users.records = {record};
  bbs.users.root = 1;
  bbs.Write();
  for (const char* page : {"", "437", "850", "852", "865", "866"}) {
    std::vector<std::string> given;
    if (*page != '\0') given = {"--codepage", page};
    for (const char* format : {"/j", "--csv", "--sql"}) {
      std::vector<std::string> args = given;
      args.push_back(format);
      RunResult run = RunUserlist(bbs, args);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      for (const std::string& part : parts) {
        RunOptions iconv;
        iconv.args = {"iconv", "-f", std::string("CP") + (*page != '\0' ? page : "437"), "-t",
                      "UTF-8"};
        iconv.input = part;
        RunResult expected = RunProgram("/usr/bin/env", iconv);
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        EXPECT_NE(run.out.find(expected.out), std::string::npos)
            << format << " " << page << ": " << expected.out;
      }
    }
  }
  RunResult refused = RunUserlist(bbs, {"--codepage", "1252"});
  EXPECT_EQ(refused.exitCode, 64);
  EXPECT_EQ(refused.err,
            "userlist: --codepage 1252: the value must be the number of a DOS code page: 437, "
            "850, 852, 865 or 866 (userlist --help lists the options)\r\n");
}

}  // namespace
