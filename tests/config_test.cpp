// The configuration module in process: the chat file, node and chat growth
// positions, and reading the configuration again.
#include "config/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "config/multitask.h"
#include "fixture/bbsfiles.h"
#include "recfile/recordfile.h"
#include "tests/support/bbsdir.h"

namespace {

class ConfigModule : public ::testing::Test {
 protected:
  void SetUp() override {
    home = dir.path;
    MakeDir(home + "/DATA");
    values.datadir = "DATA\\";
    saved = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(home.c_str()), 0);
    unsetenv("KORVA");
    StartConfiguration();
    StartRecordFiles();
  }
  void TearDown() override {
    CloseConfiguration();
    ASSERT_EQ(chdir(saved), 0);
    free(saved);
  }
  void WriteBbs() {
    WriteFileBytes(home + "/CONFIG.QRD", ConfigBytes(values));
    WriteFileBytes(home + "/DATA/NODES.QRD", {});
  }
  TempDir dir;
  std::string home;
  ConfigValues values;
  char* saved = nullptr;
};

TEST_F(ConfigModule, ChatFileIsCreatedInTheDataFolderAndGrown) {
  values.nodecount = 3;
  values.timermethod = 2;
  WriteBbs();
  ASSERT_TRUE(OpenConfiguration(kOpenConfig | kOpenNodes | kOpenChat));
  EXPECT_EQ(TimerMethod, 2);
  EXPECT_TRUE(ChatFile.open);
  EXPECT_EQ(ReadFileBytes(home + "/DATA/CHAT.QRD"), std::vector<std::uint8_t>(4 * 512, 0));
  EXPECT_EQ(ReadFileBytes(home + "/DATA/NODES.QRD"), std::vector<std::uint8_t>(4 * 128, 0));
}

TEST_F(ConfigModule, ChatDirectoryOfItsOwnAndRecordPositions) {
  values.nodecount = 300;
  values.nodenum = 300;
  values.chatdir = "CHAT\\";
  MakeDir(home + "/CHAT");
  WriteBbs();
  std::vector<std::uint8_t> existing(512 * 2, 0xAB);
  WriteFileBytes(home + "/CHAT/CHAT.QRD", existing);
  ASSERT_TRUE(OpenConfiguration(kOpenConfig | kOpenNodes | kOpenChat));
  std::vector<std::uint8_t> chat = ReadFileBytes(home + "/CHAT/CHAT.QRD");
  // Record 300 lies at 153,600, record 300 of the node file at 38,400.
  EXPECT_EQ(chat.size(), 153600u + 512u);
  EXPECT_EQ(ReadFileBytes(home + "/DATA/NODES.QRD").size(), 38400u + 128u);
  EXPECT_EQ(chat[1023], 0xAB);  // the records there are kept
  EXPECT_EQ(chat[1024], 0);
  EXPECT_FALSE(FileExists(home + "/DATA/CHAT.QRD"));
}

TEST_F(ConfigModule, ChatFileThatCannotBeMadeFailsAndClosesEverything) {
  values.chatdir = "NOWHERE\\";
  WriteBbs();
  EXPECT_FALSE(OpenConfiguration(kOpenConfig | kOpenNodes | kOpenChat));
  EXPECT_FALSE(ConfigFile.open);
  EXPECT_FALSE(NodeFile.open);
  EXPECT_FALSE(ChatFile.open);
}

TEST_F(ConfigModule, ALaterCallReadsTheConfigurationAgain) {
  values.version = 250;
  WriteBbs();
  ASSERT_TRUE(OpenConfiguration(kOpenConfig));
  EXPECT_EQ(ConfigVersion, 250);
  values.version = 260;
  values.nodecount = 9;
  WriteFileBytes(home + "/CONFIG.QRD", ConfigBytes(values));
  ASSERT_TRUE(OpenConfiguration(0));
  EXPECT_EQ(ConfigVersion, 260);
  EXPECT_EQ(NodeCount, 9);
  CloseConfiguration();
  EXPECT_FALSE(OpenConfiguration(0));  // nothing open to read again
}

TEST_F(ConfigModule, HomeFolderFromKorvaIsKept) {
  TempDir elsewhere;
  WriteFileBytes(elsewhere.path + "/CONFIG.QRD", ConfigBytes(values));
  std::remove((home + "/CONFIG.QRD").c_str());
  setenv("KORVA", elsewhere.path.c_str(), 1);
  ASSERT_TRUE(OpenConfiguration(kOpenConfig));
  EXPECT_EQ(std::string(HomeDir), elsewhere.path + "\\");
  // Once set, KORVA is not looked at again.
  setenv("KORVA", home.c_str(), 1);
  ASSERT_TRUE(OpenConfiguration(kOpenConfig));
  EXPECT_EQ(std::string(HomeDir), elsewhere.path + "\\");
  unsetenv("KORVA");
}

}  // namespace
