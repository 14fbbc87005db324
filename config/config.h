// The BBS configuration CONFIG.QRD, found in the current directory or through
// KORVA, and the node and chat files that the configuration names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/files.h"

inline constexpr int kConfigRecordSize = 6858;
inline constexpr int kNodeRecordSize = 128;
inline constexpr int kChatRecordSize = 512;
inline constexpr int kHomeDirMax = 60;
inline constexpr std::int16_t kMinConfigVersion = 200;

// Flags of OpenConfiguration.
enum : std::uint8_t {
  kOpenConfig = 1,  // locate, check, open and read CONFIG.QRD
  kOpenNodes = 2,   // open NODES.QRD, grow it, load this node's record
  kOpenChat = 4,    // open or create CHAT.QRD, grow it
};

struct ConfigRecord {
  std::uint8_t bytes[kConfigRecordSize];
};
static_assert(sizeof(ConfigRecord) == kConfigRecordSize);

// The fields this system reads, by offset in the file.
namespace config {
inline constexpr int nodenum = 57;    // signed 16-bit
inline constexpr int nodecount = 59;  // signed 16-bit
inline constexpr int version = 61;    // signed 16-bit
inline constexpr int datadir = 155;   // text of at most 45
inline constexpr int datadirMax = 45;
inline constexpr int chatdir = 201;      // text, its width not fixed here
inline constexpr int timermethod = 816;  // unsigned 8-bit
}  // namespace config
static_assert(config::datadir + config::datadirMax + 1 == config::chatdir);

extern char HomeDir[kHomeDirMax + 2];
extern ConfigRecord Config;
extern std::int16_t ThisNode;
extern std::int16_t NodeCount;
extern std::int16_t ConfigVersion;
extern std::uint8_t NodeRecord[kNodeRecordSize];
extern HostFile ConfigFile;
extern HostFile NodeFile;
extern HostFile ChatFile;

// The module's start-up: nothing open, HomeDir empty, the record all zeros.
void StartConfiguration();

// Opens what the flags ask for; true when all of it was opened. A
// configuration of the wrong size or version ends the program with exit
// code 1. On false nothing of the module is left open.
bool OpenConfiguration(std::uint8_t flags);

// Closes whichever of the three files are open.
void CloseConfiguration();

// Appends a backslash unless the text is empty or already ends in a colon or
// a backslash. capacity counts the terminating NUL.
void AddBackslash(char* text, std::size_t capacity);

// Copies the configured data directory into out (with a NUL) and returns its
// length; empty means the current directory.
std::size_t DataDirectory(char* out, std::size_t capacity);
