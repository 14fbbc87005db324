// Locating, checking and loading the configuration; the node file.
#include "config/config.h"

#include <cstring>

#include "host/dospath.h"
#include "host/environment.h"
#include "text/unicode.h"

namespace {

constexpr const char* kHomeVariable = "KORVA";

// A file of the configuration: a directory followed directly by a file
// name, as the BBS joins them.
// The node file needs writing only to grow: where another program lets
// others only read it, it is read, and a growth it needs fails as a write.
HostError OpenJoined(HostFile& file, std::string_view directory, const char* name) {
  SetFilePath(file, std::string(directory) + name);
  return OpenExistingFile(file, Access::kWriteWhereFree);
}

HostError FindConfigFile(Configuration& config, std::uint64_t* size) {
  SetFilePath(config.configFile, config.homeDir + "CONFIG.QRD");
  return FindOrdinaryFile(config.configFile, size);
}

// The current folder first; only when it holds no configuration and no home
// folder is known yet, the one KORVA names. What was found in the current
// folder (a folder of that name, say) is kept for the message.
Error LocateConfigFile(Configuration& config, std::uint64_t* size) {
  AddBackslash(config.homeDir);
  HostError found = FindConfigFile(config, size);
  if (found.ok()) return Error{};
  ConfigNotFound missing{AttemptOn(config.configFile, found), std::nullopt, false};
  if (!config.homeDir.empty()) return Error::Of(std::move(missing));
  std::optional<PathSettingValue> korva = PathSetting(kHomeVariable);
  if (korva && korva->cleaned) config.cleanedKorva = korva;
  config.homeDir = korva ? korva->value : std::string();
  AddBackslash(config.homeDir);
  found = FindConfigFile(config, size);
  if (found.ok()) return Error{};
  if (korva && !korva->value.empty()) missing.there = AttemptOn(config.configFile, found);
  missing.korvaBlank = korva && korva->value.empty();
  return Error::Of(std::move(missing));
}

// A negative node number is no record: it names a position past every
// file, whose read fails as a DOS read at the wrapped position would.
std::uint64_t NodePosition(std::int32_t n) {
  return static_cast<std::uint32_t>(n * kNodeRecordSize);
}

// A node file that may not be written keeps a read-only BBS from being
// listed; the user file alone can be, and the message says how.
Error ReadOnlyHint(Error written, const Configuration& config) {
  TransferFailed* failed = written.As<TransferFailed>();
  if (failed == nullptr || (failed->file.reason != HostReason::kReadOnly &&
                            failed->file.reason != HostReason::kHeldForReading)) {
    return written;
  }
  std::string userFile;
  if (ResolveDosPath(DataFolder(config) + "USER.QRD", &userFile).ok()) {
    failed->userFileToList = AbsoluteHostPath(userFile);
  }
  return written;
}

// Zeros from the file's end up to the end of record nodecount, in writes of
// up to this many bytes.
constexpr std::uint16_t kZeroPiece = 64 * kNodeRecordSize;

// The node file completed with zeros up to the end of record nodecount, and
// not a byte that is there changed: a node that comes up writes its record
// under a lock of it, perhaps past the end, perhaps between a look at the
// size and a write after it. So the growth locks the whole range from the
// end it saw to the end it needs, as a node would, takes the size again
// under that lock and writes zeros only where the file has no byte yet; a
// record that is there in part is completed after its last byte, one a
// node wrote past the end needed is kept, and the file is never shortened.
// Sizes are kept in 64 bits: a count of records read as 16 bits could come
// out small or negative, and the growth would then write over records.
Error GrowNodeFile(Configuration& config, const Waiting& waiting) {
  std::int16_t nodeCount = ReadInt16(config.record, configfield::nodecount);
  if (nodeCount < 0) return Error{};
  const std::uint64_t needed =
      (std::uint64_t{static_cast<std::uint16_t>(nodeCount)} + 1) * kNodeRecordSize;
  std::uint64_t size = 0;
  if (Error sized = SizeOf(config.nodeFile, FileRole::kNodeFile, &size)) return sized;
  if (size >= needed) return Error{};
  const std::uint64_t from = size;
  const auto length = static_cast<std::uint32_t>(needed - from);
  if (Error locked = LockAt(config.nodeFile, FileRole::kNodeFile, from, length, waiting)) {
    return ReadOnlyHint(std::move(locked), config);
  }
  Error grown = SizeOf(config.nodeFile, FileRole::kNodeFile, &size);
  static const std::uint8_t kZeros[kZeroPiece] = {};
  while (grown.ok() && size < needed) {
    std::uint64_t left = needed - size;
    auto piece = static_cast<std::uint16_t>(left < kZeroPiece ? left : kZeroPiece);
    grown = WriteAt(config.nodeFile, FileRole::kNodeFile, kZeros, size, piece, waiting);
    size += piece;
  }
  UnlockFileRange(config.nodeFile, from, length);
  return ReadOnlyHint(std::move(grown), config);
}

Error GrowAndLoadNodeFile(Configuration& config, const Waiting& waiting) {
  if (Error grown = GrowNodeFile(config, waiting)) return grown;
  std::int16_t thisNode = ReadInt16(config.record, configfield::nodenum);
  return ReadAt(config.nodeFile, FileRole::kNodeFile, config.node.bytes, NodePosition(thisNode),
                kNodeRecordSize, waiting);
}

// NODES.QRD in the data directory, else in the home directory, where that
// is another folder (an empty data directory is the home folder).
Error OpenNodeFile(Configuration& config, const Waiting& waiting) {
  HostError opened = OpenJoined(config.nodeFile, DataFolder(config), "NODES.QRD");
  if (!opened.ok() && DataFolder(config) == config.homeDir) {
    return WithDataFolderHint(OpenFailure(config.nodeFile, FileRole::kNodeFile, opened), config);
  }
  if (!opened.ok()) {
    FileAttempt first = AttemptOn(config.nodeFile, opened);
    opened = OpenJoined(config.nodeFile, config.homeDir, "NODES.QRD");
    if (!opened.ok()) {
      OpenFailed failed;
      failed.role = FileRole::kNodeFile;
      failed.file = AttemptOn(config.nodeFile, opened);
      failed.firstTry = std::move(first);
      return WithDataFolderHint(Error::Of(std::move(failed)), config);
    }
  }
  return GrowAndLoadNodeFile(config, waiting);
}

}  // namespace

Error OpenConfiguration(Configuration& config, const Waiting& waiting, Access access) {
  std::uint64_t size = 0;
  if (Error located = LocateConfigFile(config, &size)) return located;
  if (size != kConfigRecordSize) {
    return Error::Of(ConfigWrongSize{AttemptOn(config.configFile, HostError{}), size});
  }
  // The configuration is only ever read: a program that lets others only
  // read it is no hindrance.
  HostError opened = OpenExistingFile(config.configFile, Access::kReadOnly);
  if (!opened.ok()) return OpenFailure(config.configFile, FileRole::kConfiguration, opened);
  // The configuration's own read is not one of the waiting reads: a failure
  // is a run-time error.
  HostError read = ReadFileAt(config.configFile, 0, config.record.bytes, kConfigRecordSize);
  if (!read.ok()) {
    return Error::Of(RunTimeFailed{FileRole::kConfiguration, FileOperation::kRead,
                                   AttemptOn(config.configFile, read), std::nullopt});
  }
  config.loaded = true;
  if (ConfigVersion(config) < kMinConfigVersion) {
    return Error::Of(
        ConfigTooOld{AttemptOn(config.configFile, HostError{}), ConfigVersion(config)});
  }
  if (access == Access::kReadOnly) return Error{};
  return OpenNodeFile(config, ConfiguredWaiting(config, waiting));
}

void CloseConfiguration(Configuration& config) {
  CloseFile(config.configFile);
  CloseFile(config.nodeFile);
}

Waiting ConfiguredWaiting(const Configuration& config, const Waiting& waiting) {
  Waiting configured = waiting;
  configured.timerMethod = ConfigTimerMethod(config);
  return configured;
}

std::int16_t ConfigVersion(const Configuration& config) {
  return ReadInt16(config.record, configfield::version);
}

std::uint8_t ConfigTimerMethod(const Configuration& config) {
  if (!config.loaded) return kTimerDosClock;
  return ReadByte(config.record, configfield::timermethod);
}

std::string DataDirectory(const Configuration& config) {
  TextView text = ReadText(config.record, configfield::datadir);
  return HostTextOfDosText(
      std::string_view(reinterpret_cast<const char*>(text.chars), text.length));
}

std::string DataFolder(const Configuration& config) {
  std::string directory = DataDirectory(config);
  return IsRelativeDosPath(directory) ? config.homeDir + directory : directory;
}

namespace {

// A data folder of another machine's drive (C:\QBBS\DATA\), or of the
// current drive (\QBBS\DATA\), that is not there: the drive to set, and
// where the BBS's copy holds that folder, sought from the home folder and
// the current folder.
void HintTheCopiedDrive(OpenFailed& failed, const Configuration& config) {
  const std::string folder = DataDirectory(config);
  const FileAttempt& data = failed.firstTry ? *failed.firstTry : failed.file;
  bool drive = HasDriveLetter(folder) || (!folder.empty() && folder[0] == '\\');
  bool missing = data.reason == HostReason::kDriveNotSet ||
                 data.reason == HostReason::kFolderMissing ||
                 data.reason == HostReason::kNotAFolder;
  if (!drive || !missing) return;
  failed.missingDrive = HasDriveLetter(folder) ? static_cast<char>(folder[0] & ~0x20) : 'C';
  failed.driveNamed = HasDriveLetter(folder);
  if (failed.driveNamed) {
    std::optional<PathSettingValue> set = PathSetting(DriveSettingOf(folder).c_str());
    if (set) failed.driveSetTo = set->value;
  }
  std::vector<std::string> places;
  std::string home;
  if (ResolveDosPath(config.homeDir.empty() ? "." : config.homeDir, &home).ok()) {
    places.push_back(home);
  }
  places.push_back(CurrentFolder());
  failed.driveFolder = FolderHoldingDrive(folder, places);
  if (failed.driveFolder.empty()) return;
  // The user file in it, as DOS names would find it there.
  std::string userFile;
  std::string names = (HasDriveLetter(folder) ? folder.substr(2) : folder) + "USER.QRD";
  if (ResolveHostNames(failed.driveFolder, names, &userFile).ok() &&
      KindOfHostPath(userFile) == PathKind::kFile) {
    failed.userFileThere = AbsoluteHostPath(userFile);
  }
}

}  // namespace

namespace {

// A data folder named in another code page than the one in use (DATA ØST of
// a Nordic BBS, read as code page 437): the page whose reading of the name
// finds the folder, and the name so read. Nothing is guessed for the data:
// the message names the page, and --codepage takes it.
void HintTheCodePage(OpenFailed& failed, const Configuration& config) {
  const FileAttempt& data = failed.firstTry ? *failed.firstTry : failed.file;
  if (data.reason != HostReason::kFolderMissing && data.reason != HostReason::kFileMissing) return;
  TextView text = ReadText(config.record, configfield::datadir);
  std::string_view stored(reinterpret_cast<const char*>(text.chars), text.length);
  bool high = false;
  for (char c : stored) high |= static_cast<unsigned char>(c) >= 0x80;
  if (!high) return;
  for (CodePage page : kCodePages) {
    if (page == config.page) continue;
    std::string directory = Utf8OfDosText(stored, page);
    std::string found;
    if (ResolveDosPath(IsRelativeDosPath(directory) ? config.homeDir + directory : directory,
                       &found)
            .ok() &&
        KindOfHostPath(found) == PathKind::kFolder) {
      failed.pageThatFinds = static_cast<int>(page);
      failed.folderInThatPage = directory;
      return;
    }
  }
}

}  // namespace

Error WithDataFolderHint(Error opened, const Configuration& config) {
  OpenFailed* failed = opened.As<OpenFailed>();
  std::string folder = DataDirectory(config);
  if (failed == nullptr) return opened;
  if (folder.empty()) {
    failed->noDataFolder = config.loaded;
    return opened;
  }
  if (config.loaded) {
    HintTheCodePage(*failed, config);
    HintTheCopiedDrive(*failed, config);
  }
  char last = folder.back();
  if (last == '\\' || last == '/' || last == ':') return opened;
  failed->unendedDataFolder = folder;
  return opened;
}

std::vector<PathSettingValue> CleanedSettings(const Configuration& config) {
  std::vector<PathSettingValue> cleaned;
  if (config.cleanedKorva) cleaned.push_back(*config.cleanedKorva);
  std::vector<std::string> folders = {config.homeDir};
  if (config.loaded) folders.push_back(DataFolder(config));
  for (const std::string& folder : folders) {
    std::string name = DriveSettingOf(folder);
    if (name.empty()) continue;
    std::optional<PathSettingValue> drive = PathSetting(name.c_str());
    if (!drive || !drive->cleaned) continue;
    bool told = false;
    for (const PathSettingValue& each : cleaned) told |= each.name == drive->name;
    if (!told) cleaned.push_back(*drive);
  }
  return cleaned;
}

void AddBackslash(std::string& text) {
  if (text.empty() || text.back() == ':' || text.back() == '\\') return;
  text += '\\';
}
