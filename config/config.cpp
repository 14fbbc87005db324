// Locating, checking and loading the configuration; the node file.
#include "config/config.h"

#include <cstdio>
#include <cstring>

#include "host/environment.h"

namespace {

constexpr const char* kHomeVariable = "KORVA";

ConfigResult Problem(ConfigProblem problem, IoResult io = IoResult{}) {
  ConfigResult result;
  result.problem = problem;
  result.io = io;
  return result;
}

// An open of a plain file of the configuration: no I/O Error Code follows its
// failure, since it is not one of the record files' operations.
IoResult OpenFailure(std::uint16_t dos, const HostFile& file) {
  IoResult io;
  io.dos = dos;
  io.operation = FileOperation::kOpen;
  io.file = &file;
  return io;
}

// Sets the file's path to a directory followed directly by a file name, as
// the BBS joins them.
[[nodiscard]] std::uint16_t SetJoinedPath(HostFile& file, const char* directory, const char* name) {
  char path[kMaxDosPath + 16];
  std::snprintf(path, sizeof path, "%s%s", directory, name);
  return SetFilePath(file, path);
}

[[nodiscard]] std::uint16_t OpenJoined(HostFile& file, const char* directory, const char* name) {
  std::uint16_t result = SetJoinedPath(file, directory, name);
  return result != kDosOk ? result : OpenExistingFile(file);
}

bool FindConfigFile(Configuration& config) {
  if (SetJoinedPath(config.configFile, config.homeDir, "CONFIG.QRD") != kDosOk) return false;
  return FindOrdinaryFile(config.configFile, &config.foundSize) == kDosOk;
}

// The current folder first; only when it holds no configuration and no home
// folder is known yet, the one KORVA names (cut to 60 characters).
bool LocateConfigFile(Configuration& config) {
  AddBackslash(config.homeDir, sizeof config.homeDir);
  if (FindConfigFile(config)) return true;
  if (config.homeDir[0] != '\0') return false;
  const char* value = EnvironmentValue(kHomeVariable);
  config.korvaSet = value != nullptr && value[0] != '\0';
  config.homeFromKorva = config.korvaSet;
  std::snprintf(config.homeDir, kHomeDirMax + 1, "%s", value != nullptr ? value : "");
  AddBackslash(config.homeDir, sizeof config.homeDir);
  return FindConfigFile(config);
}

std::uint32_t NodePosition(std::int32_t n) {
  return static_cast<std::uint32_t>(n * kNodeRecordSize);
}

// Every record from the first incomplete one up to nodecount is written as
// zeros. Counts are kept in 32 bits: a file of more than 32,767 records read
// as a 16-bit count could come out small or negative, and the growth would
// then write zeros over records that exist.
ConfigResult GrowAndLoadNodeFile(Configuration& config, const Waiting& waiting) {
  std::uint32_t size = 0;
  IoResult sized = SizeOf(config.nodeFile, &size);
  if (!sized.ok()) return Problem(ConfigProblem::kNodeFileSize, sized);
  std::int16_t nodeCount = ReadInt16(config.record, configfield::nodecount);
  static const std::uint8_t kZeros[kNodeRecordSize] = {};
  for (auto n = static_cast<std::int32_t>(size / kNodeRecordSize); n <= nodeCount; ++n) {
    IoResult written = WriteAt(config.nodeFile, kZeros, NodePosition(n), kNodeRecordSize, waiting);
    if (!written.ok()) return Problem(ConfigProblem::kNodeFileIo, written);
  }
  std::int16_t thisNode = ReadInt16(config.record, configfield::nodenum);
  IoResult read =
      ReadAt(config.nodeFile, config.node.bytes, NodePosition(thisNode), kNodeRecordSize, waiting);
  if (!read.ok()) return Problem(ConfigProblem::kNodeFileIo, read);
  return ConfigResult{};
}

// NODES.QRD in the data directory, else in the home directory.
ConfigResult OpenNodeFile(Configuration& config, const Waiting& waiting) {
  char directory[configfield::datadir.max + 1];
  DataDirectory(config, directory, sizeof directory);
  std::uint16_t opened = OpenJoined(config.nodeFile, directory, "NODES.QRD");
  if (opened != kDosOk) {
    config.dataNodeFile = config.nodeFile;  // where it was not, for the message
    opened = OpenJoined(config.nodeFile, config.homeDir, "NODES.QRD");
    if (opened != kDosOk) {
      return Problem(ConfigProblem::kNoNodeFile, OpenFailure(opened, config.nodeFile));
    }
  }
  return GrowAndLoadNodeFile(config, waiting);
}

}  // namespace

ConfigResult OpenConfiguration(Configuration& config, const WaitClock& clock,
                               const WaitHooks* hooks) {
  if (!LocateConfigFile(config)) return Problem(ConfigProblem::kNotFound);
  if (config.foundSize != kConfigRecordSize) return Problem(ConfigProblem::kWrongSize);
  std::uint16_t opened = OpenExistingFile(config.configFile);
  if (opened != kDosOk) {
    return Problem(ConfigProblem::kNotOpened, OpenFailure(opened, config.configFile));
  }
  // The configuration's own read is not one of the waiting reads: a failure
  // is a run-time error.
  std::uint16_t read = ReadFileAt(config.configFile, 0, config.record.bytes, kConfigRecordSize);
  if (read != kDosOk) {
    IoResult io = OpenFailure(read, config.configFile);
    io.operation = FileOperation::kRead;
    io.count = kConfigRecordSize;
    return Problem(ConfigProblem::kNotRead, io);
  }
  config.loaded = true;
  if (ConfigVersion(config) < kMinConfigVersion) return Problem(ConfigProblem::kOldVersion);
  return OpenNodeFile(config, ConfiguredWaiting(config, clock, hooks));
}

void CloseConfiguration(Configuration& config) {
  CloseFile(config.configFile);
  CloseFile(config.nodeFile);
}

Waiting ConfiguredWaiting(const Configuration& config, const WaitClock& clock,
                          const WaitHooks* hooks) {
  Waiting waiting;
  waiting.timerMethod = ConfigTimerMethod(config);
  waiting.clock = &clock;
  waiting.hooks = hooks;
  return waiting;
}

std::int16_t ConfigVersion(const Configuration& config) {
  return ReadInt16(config.record, configfield::version);
}

std::uint8_t ConfigTimerMethod(const Configuration& config) {
  if (!config.loaded) return kTimerDosClock;
  return ReadByte(config.record, configfield::timermethod);
}

std::size_t DataDirectory(const Configuration& config, char* out, std::size_t capacity) {
  TextView text = ReadText(config.record, configfield::datadir);
  std::size_t length = text.length < capacity ? text.length : capacity - 1;
  std::memcpy(out, text.chars, length);
  out[length] = '\0';
  return length;
}

void AddBackslash(char* text, std::size_t capacity) {
  std::size_t length = std::strlen(text);
  if (length == 0 || text[length - 1] == ':' || text[length - 1] == '\\') return;
  if (length + 1 >= capacity) return;
  text[length] = '\\';
  text[length + 1] = '\0';
}
