// The configuration step in process: where it finds the configuration, what
// it takes from it, and the node file's record positions.
#include "config/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "fixture/bbsfiles.h"
#include "tests/support/bbsdir.h"

namespace {

class ConfigStep : public ::testing::Test {
 protected:
  void SetUp() override {
    home = dir.path;
    MakeDir(home + "/DATA");
    values.datadir = "DATA\\";
    saved = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(home.c_str()), 0);
    unsetenv("KORVA");
  }
  void TearDown() override {
    CloseConfiguration(*config);
    ASSERT_EQ(chdir(saved), 0);
    free(saved);
  }
  void WriteBbs() {
    WriteFileBytes(home + "/CONFIG.QRD", ConfigBytes(values));
    WriteFileBytes(home + "/DATA/NODES.QRD", {});
  }
  Error Open() { return OpenConfiguration(*config, Waiting{}); }

  TempDir dir;
  std::string home;
  ConfigValues values;
  std::unique_ptr<Configuration> config = std::make_unique<Configuration>();
  char* saved = nullptr;
};

TEST_F(ConfigStep, NodeRecordsLieAtTheirNumberTimes128) {
  values.nodecount = 300;
  values.nodenum = 300;
  values.timermethod = 2;
  WriteBbs();
  ASSERT_TRUE(Open().ok());
  // Record 300 of the node file lies at 38,400; all records up to it exist.
  EXPECT_EQ(ReadFileBytes(home + "/DATA/NODES.QRD").size(), 38400u + 128u);
  EXPECT_EQ(ConfiguredWaiting(*config, Waiting{}).timerMethod, 2);
  EXPECT_EQ(DataDirectory(*config), "DATA\\");
}

TEST_F(ConfigStep, BeforeAConfigurationIsReadWaitsUseTheDosClock) {
  values.timermethod = 3;
  values.size = 6857;
  WriteBbs();
  Error result = Open();
  ASSERT_NE(result.As<ConfigWrongSize>(), nullptr);
  EXPECT_EQ(result.As<ConfigWrongSize>()->size, 6857u);
  EXPECT_EQ(ConfigTimerMethod(*config), kTimerDosClock);
}

TEST_F(ConfigStep, HomeFolderFromKorvaWhenNoneIsHere) {
  TempDir elsewhere;
  WriteFileBytes(elsewhere.path + "/CONFIG.QRD", ConfigBytes(values));
  MakeDir(elsewhere.path + "/DATA");
  WriteFileBytes(elsewhere.path + "/NODES.QRD", {});
  std::remove((home + "/CONFIG.QRD").c_str());
  setenv("KORVA", elsewhere.path.c_str(), 1);
  // The data folder DATA\ is relative to the current folder, which has none
  // of the node file: it is found in the home folder.
  ASSERT_TRUE(Open().ok());
  EXPECT_EQ(std::string(config->homeDir), elsewhere.path + "\\");
  EXPECT_EQ(std::string(config->nodeFile.path), elsewhere.path + "\\NODES.QRD");
  unsetenv("KORVA");
}

TEST(ConfigText, AddBackslash) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"D:\\BBS", "D:\\BBS\\"},
      {"E:", "E:"},
      {"D:\\BBS\\", "D:\\BBS\\"},
      {"bbs", "bbs\\"},
      {std::string(60, 'x'), std::string(60, 'x') + "\\"},
      {std::string(200, 'x'), std::string(200, 'x') + "\\"},
  };
  for (const auto& [text, expected] : cases) {
    std::string folder = text;
    AddBackslash(folder);
    EXPECT_EQ(folder, expected) << text;
  }
}

}  // namespace
