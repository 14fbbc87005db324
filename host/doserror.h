// DOS I/O result numbers, why a host call failed, and the one table lookup
// that turns host errors into both.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The numbers the rest of the program acts on. Everything above the host layer
// sees only these, never a host error code.
enum DosResult : std::uint16_t {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosNoHandleLeft = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotEnoughMemory = 8,
  kDosInvalidData = 13,
  kDosLockViolation = 33,
  kDosNetworkError = 59,
  kDosShortRead = 100,
  kDosShortWrite = 101,
  kDosDriveNotReady = 152,
  kDosWriteFault = 160,
  kDosReadFault = 161,
  kDosGeneralFailure = 162,
};

// Why a host call failed, beyond its DOS number: many causes share one number
// (access denied is a missing permission, a folder, or another node's
// exclusive open), and a message that tells the user what to do needs the
// cause.
enum class HostReason : std::uint8_t {
  kNone,
  kDriveNotSet,      // a drive letter without its DOSDRIVE_ setting
  kFolderMissing,    // a folder on the way does not exist
  kNotAFolder,       // a name on the way is a file
  kFileMissing,      // the last name does not exist
  kDanglingLink,     // the last name is a symbolic link to nothing
  kPathTooLong,      // longer than a DOS path, or than the host allows
  kNotOrdinaryFile,  // a folder, a device or a pipe
  kHeldExclusively,  // another program's deny-write or deny-all open
  kHeldForReading,   // another program's open that lets others read it only
  kNoPermission,     // the host refuses this user
  kReadOnly,         // the file or its file system may not be written
  kNoHandles,        // too many open files
  kLocked,           // another program's lock on the range
  kEndOfFile,        // the file ends before the range does
  kDiskFull,
  kNotOpen,       // a stream or file that is not there
  kReaderGone,    // the reader of a pipe has closed it
  kTerminal,      // a terminal where a file's bytes were to be read
  kTooLarge,      // piped input of more than 4 GiB - 1 bytes, too much to hold in memory
  kDevice,        // the device failed
  kNetworkPath,   // a network share or its server cannot be reached
  kNetworkLogon,  // the server refused the user's name or password
  kNetworkGone,   // the connection to the share was lost
  kInjected,      // a fault injected by a test build
  kInterrupted,   // a signal cut the call short: the host layer makes it again
  kOther,
};

// The result of a host call: a DOS number, 0 for success, and its cause.
struct [[nodiscard]] HostError {
  std::uint16_t dos = kDosOk;
  HostReason reason = HostReason::kNone;
  // The process that holds a lock in the way, where the host tells it (0:
  // not told, as for open-file-description locks).
  std::int32_t holder = 0;
  // The host system's own error code, where it gave one (0: none).
  std::int32_t system = 0;
  bool ok() const { return dos == kDosOk; }
};

// One row of a host's table of its own error codes (an errno value on
// POSIX, a GetLastError code on Windows).
struct SystemErrorMapping {
  long code;
  std::uint16_t dos;
  HostReason reason;
};

// The host's table, in host/<host>/errortable.cpp.
std::span<const SystemErrorMapping> SystemErrorTable();

// The DOS number and cause for an error code of the host system, which it
// keeps. Unknown errors become a general failure (162) so that they are
// never mistaken for success or for a wait.
[[nodiscard]] HostError HostErrorFromSystemError(long code);

// The host system's own words for one of its error codes, where the
// explanation of a failure shows them beside the DOS number: "Windows error
// 1326: The user name or password is incorrect." on Windows; empty where
// the DOS number and its cause say all (POSIX).
[[nodiscard]] std::string SystemErrorText(std::int32_t code);

// A short English text for a DOS number, for run-time error reports.
const char* DosResultText(std::uint16_t result);
