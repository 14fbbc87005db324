// Locating, checking and loading the configuration; the node and chat files.
#include "config/config.h"

#include <cstdio>
#include <cstring>

#include "config/multitask.h"
#include "host/doserror.h"
#include "host/littleendian.h"
#include "host/process.h"
#include "host/stdstreams.h"
#include "recfile/recordfile.h"

char HomeDir[kHomeDirMax + 2] = "";
ConfigRecord Config = {};
std::int16_t ThisNode = 0;
std::int16_t NodeCount = 0;
std::int16_t ConfigVersion = 0;
std::uint8_t NodeRecord[kNodeRecordSize] = {};
HostFile ConfigFile;
HostFile NodeFile;
HostFile ChatFile;

namespace {

constexpr int kExitVersionMismatch = 1;
constexpr const char* kHomeVariable = "KORVA";

// A text field of the configuration: its length byte and characters, cut to
// what the record holds.
std::size_t ConfigText(int offset, char* out, std::size_t capacity) {
  std::size_t length = Config.bytes[offset];
  if (offset + 1 + length > sizeof Config.bytes) length = sizeof Config.bytes - offset - 1;
  if (length >= capacity) length = capacity - 1;
  std::memcpy(out, Config.bytes + offset + 1, length);
  out[length] = '\0';
  return length;
}

// Sets the file's path to a directory followed directly by a file name.
void SetJoinedPath(HostFile& file, const char* directory, const char* name) {
  char path[512];
  std::snprintf(path, sizeof path, "%s%s", directory, name);
  SetFilePath(file, path);
}

bool FindConfigFile(std::uint32_t* size) {
  char path[kHomeDirMax + 2 + 16];
  std::snprintf(path, sizeof path, "%sCONFIG.QRD", HomeDir);
  return FindOrdinaryFile(path, size) == kDosOk;
}

[[noreturn]] void VersionMismatch() {
  FailureLine("Version mismatch -- Please run CONFIG program");
  CloseConfiguration();
  EndProgram(kExitVersionMismatch);
}

// The configuration's own read is not one of the waiting reads: a failure is
// a run-time error.
void ReadConfigRecord() {
  std::memset(Config.bytes, 0, sizeof Config.bytes);
  std::uint16_t result = ReadFileAt(ConfigFile, 0, Config.bytes, kConfigRecordSize);
  if (result != kDosOk) RunTimeError(result, FileNameOf(ConfigFile));
}

// Record counts are kept in 32 bits: a file of more than 32,767 records read
// as a 16-bit count could come out small or negative, and the growth would
// then write zeros over records that exist.
std::int32_t RecordCount(HostFile& file, std::uint32_t recordSize) {
  return static_cast<std::int32_t>(SizeOrRunTimeError(file) / recordSize);
}

std::uint32_t NodePosition(std::int16_t n) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(n) * kNodeRecordSize);
}

void ReadNodeRecord(std::uint8_t* buffer, std::int16_t n) {
  ReadAt(NodeFile, buffer, NodePosition(n), kNodeRecordSize);
}

void WriteNodeRecord(const std::uint8_t* buffer, std::int16_t n) {
  WriteAt(NodeFile, buffer, NodePosition(n), kNodeRecordSize);
}

void WriteChatRecord(const std::uint8_t* buffer, std::int16_t n) {
  WriteAt(ChatFile, buffer,
          static_cast<std::uint32_t>(static_cast<std::int32_t>(n) * kChatRecordSize),
          kChatRecordSize);
}

bool LocateAndOpenConfig() {
  AddBackslash(HomeDir, sizeof HomeDir);
  std::uint32_t size = 0;
  bool found = FindConfigFile(&size);
  if (!found && HomeDir[0] == '\0') {
    const char* value = EnvironmentValue(kHomeVariable);
    std::snprintf(HomeDir, kHomeDirMax + 1, "%s", value != nullptr ? value : "");
    AddBackslash(HomeDir, sizeof HomeDir);
    found = FindConfigFile(&size);
  }
  if (!found) return false;
  if (size != kConfigRecordSize) VersionMismatch();
  SetJoinedPath(ConfigFile, HomeDir, "CONFIG.QRD");
  return OpenExistingFile(ConfigFile) == kDosOk;
}

void LoadConfigRecord() {
  ReadConfigRecord();
  ConfigVersion = ReadInt16LE(Config.bytes + config::version);
  TimerMethod = Config.bytes[config::timermethod];
  if (ConfigVersion < kMinConfigVersion) VersionMismatch();
  ThisNode = ReadInt16LE(Config.bytes + config::nodenum);
  NodeCount = ReadInt16LE(Config.bytes + config::nodecount);
}

bool OpenNodeFile() {
  char directory[config::datadirMax + 1];
  DataDirectory(directory, sizeof directory);
  SetJoinedPath(NodeFile, directory, "NODES.QRD");
  if (OpenExistingFile(NodeFile) != kDosOk) {
    SetJoinedPath(NodeFile, HomeDir, "NODES.QRD");
    if (OpenExistingFile(NodeFile) != kDosOk) return false;
  }
  static const std::uint8_t kZeros[kNodeRecordSize] = {};
  for (std::int32_t n = RecordCount(NodeFile, kNodeRecordSize); n <= NodeCount; ++n) {
    WriteNodeRecord(kZeros, static_cast<std::int16_t>(n));
  }
  ReadNodeRecord(NodeRecord, ThisNode);
  return true;
}

bool OpenChatFile() {
  char directory[256];
  if (Config.bytes[config::chatdir] != 0) {
    ConfigText(config::chatdir, directory, sizeof directory);
  } else {
    DataDirectory(directory, sizeof directory);
  }
  SetJoinedPath(ChatFile, directory, "CHAT.QRD");
  if (OpenExistingFile(ChatFile) != kDosOk && CreateNewFile(ChatFile) != kDosOk) return false;
  static const std::uint8_t kZeros[kChatRecordSize] = {};
  for (std::int32_t n = RecordCount(ChatFile, kChatRecordSize); n <= NodeCount; ++n) {
    WriteChatRecord(kZeros, static_cast<std::int16_t>(n));
  }
  return true;
}

}  // namespace

void StartConfiguration() {
  CloseConfiguration();
  HomeDir[0] = '\0';
  std::memset(Config.bytes, 0, sizeof Config.bytes);
}

void AddBackslash(char* text, std::size_t capacity) {
  std::size_t length = std::strlen(text);
  if (length == 0 || text[length - 1] == ':' || text[length - 1] == '\\') return;
  if (length + 1 >= capacity) return;
  text[length] = '\\';
  text[length + 1] = '\0';
}

std::size_t DataDirectory(char* out, std::size_t capacity) {
  return ConfigText(config::datadir, out,
                    capacity < config::datadirMax + 1u ? capacity : config::datadirMax + 1u);
}

bool OpenConfiguration(std::uint8_t flags) {
  bool result = true;
  if (flags & kOpenConfig) {
    result = LocateAndOpenConfig();
  } else if (!ConfigFile.open) {
    result = false;  // a caller error: there is nothing to read again
  }
  if (result) LoadConfigRecord();
  if (result && (flags & kOpenNodes)) result = OpenNodeFile();
  if (result && (flags & kOpenChat)) result = OpenChatFile();
  if (!result) CloseConfiguration();
  return result;
}

void CloseConfiguration() {
  CloseFile(ConfigFile);
  CloseFile(NodeFile);
  CloseFile(ChatFile);
}
