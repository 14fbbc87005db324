// The BBS configuration CONFIG.QRD, found in the current directory or through
// KORVA, and the node file NODES.QRD that it sizes: located, checked, loaded
// and grown, with what went wrong returned as a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/environment.h"
#include "host/files.h"
#include "recfile/fields.h"
#include "recfile/recordfile.h"
#include "text/codepages.h"

inline constexpr int kConfigRecordSize = 6858;
inline constexpr int kNodeRecordSize = 128;
inline constexpr std::int16_t kMinConfigVersion = 200;

struct ConfigRecord {
  std::uint8_t bytes[kConfigRecordSize];
};
static_assert(sizeof(ConfigRecord) == kConfigRecordSize);

// The fields of the configuration that this system reads; the rest of its
// 6,858 bytes belong to the BBS.
namespace configfield {
inline constexpr Int16Field nodenum{57};
inline constexpr Int16Field nodecount{59};
inline constexpr Int16Field version{61};
inline constexpr TextField datadir{155, 45};
inline constexpr ByteField timermethod{816};
}  // namespace configfield

struct NodeRecord {
  std::uint8_t bytes[kNodeRecordSize];
};

// Everything the configuration step found and holds, for the whole run.
struct Configuration {
  HostFile configFile;  // CONFIG.QRD, or where it was last looked for
  HostFile nodeFile;    // NODES.QRD as opened, or its last place tried
  // The BBS's home folder: empty for the current folder, else KORVA's value
  // as a whole (a DOS buffer held 60 characters of it; no file relies on
  // that, and a cut path would name another folder), and its backslash.
  std::string homeDir;
  bool loaded = false;  // the record has been read
  ConfigRecord record = {};
  NodeRecord node = {};
  // KORVA as it was read, when something was taken off it.
  std::optional<PathSettingValue> cleanedKorva;
  CodePage page = CodePage::k437;  // its folder names', as the run reads them
};

// Locates, checks and reads CONFIG.QRD, then opens NODES.QRD, completes it
// with zeros up to record nodecount and loads this node's record. The node
// file's reads and writes wait as the given waiting says, on the configured
// timer method. A run that only reads (a check, a scan) opens the
// configuration for reading only and leaves the node file alone.
[[nodiscard]] Error OpenConfiguration(Configuration& config, const Waiting& waiting,
                                      Access access = Access::kReadWrite);

// Closes whichever of the files are open.
void CloseConfiguration(Configuration& config);

// How this configuration's reads and writes wait: as waiting does, on the
// configured timer method.
Waiting ConfiguredWaiting(const Configuration& config, const Waiting& waiting);

// The configuration's numbers. Before a configuration has been read, waits
// use the DOS clock.
std::int16_t ConfigVersion(const Configuration& config);
std::uint8_t ConfigTimerMethod(const Configuration& config);

// The configured data directory, as stored; empty means the current directory.
std::string DataDirectory(const Configuration& config);

// The folder the data files are opened in: the data directory, and a
// relative one taken from the folder the configuration was found in (the
// home folder), so that a BBS found through KORVA has its own data folder
// wherever userlist runs. When the configuration is in the current folder
// the two are the same.
std::string DataFolder(const Configuration& config);

// A failed open of a file in the data folder, told with the configured data
// folder where it ends in no separator: the BBS joins the file names to it
// as it stands, so the name went onto its last name.
[[nodiscard]] Error WithDataFolderHint(Error opened, const Configuration& config);

// The path settings that were taken with spaces or quotes off, for the
// notice that says so: KORVA when it was read, and the drive settings of
// the home and the data folder.
[[nodiscard]] std::vector<PathSettingValue> CleanedSettings(const Configuration& config);

// Appends a backslash unless the text is empty or already ends in a colon or
// a backslash.
void AddBackslash(std::string& text);
