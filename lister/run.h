// One run of userlist: the configuration, the user files, the legend and the
// walk, ending in one outcome that says how the run ended and why.
#pragma once

#include <cstdint>

#include "config/config.h"
#include "lister/options.h"
#include "userfile/userfiles.h"

enum class RunEnd : std::uint8_t {
  kListed,           // the listing is complete
  kCouldNotOpen,     // the configuration, its node file or the user file would not open
  kVersionMismatch,  // CONFIG.QRD of the wrong size or version
  kFileError,        // a read or write still failed after the waits
  kDamagedTree,      // a link leads to a record the walk has reached already
  kRunTimeError,     // standard output, or a step that must not fail, failed
  kNoFileGiven,      // "--file" without the path of a user file
};

// Which file or step the ending concerns, for the message that says what to do.
enum class Stage : std::uint8_t {
  kNone,
  kConfig,
  kNodeFile,
  kUserFiles,
  kWalk,
  kOutput,
};

struct [[nodiscard]] RunOutcome {
  RunEnd end = RunEnd::kListed;
  Stage stage = Stage::kNone;
  IoResult io;               // the failed operation on a file, where there is one
  std::uint16_t output = 0;  // the DOS number of a failed standard output
  ConfigProblem config = ConfigProblem::kNone;
  UserFilesProblem userFiles = UserFilesProblem::kNone;
  std::int32_t from = 0;  // a damaged tree's link
  std::int32_t to = 0;
  std::uint8_t timerMethod = kTimerDosClock;  // of the configuration, once read
};

// Lists the user file of the BBS found through the current folder or KORVA,
// or with "--file" the user file given.
// The configuration and the user files are the caller's, so that what the
// outcome points at outlives it; they are closed again when the run ends.
[[nodiscard]] RunOutcome RunListing(Configuration& config, UserFiles& files,
                                    const ListOptions& options, const WaitClock& clock);

// The outcome of a run whose standard output failed at the end.
[[nodiscard]] RunOutcome OutputFailed(std::uint16_t result, std::uint8_t timerMethod);
