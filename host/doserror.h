// DOS I/O result numbers, and the one table that turns host errors into them.
#pragma once

#include <cstdint>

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
  kDosFileExists = 80,
  kDosShortRead = 100,
  kDosShortWrite = 101,
  kDosWriteProtected = 150,
  kDosDriveNotReady = 152,
  kDosWriteFault = 160,
  kDosReadFault = 161,
  kDosGeneralFailure = 162,
};

// The DOS number for a host errno value. Unknown errors become a general
// failure (162) so that they are never mistaken for success or for a wait.
std::uint16_t DosResultFromErrno(int error);

// A short English text for a DOS number, for run-time error reports.
const char* DosResultText(std::uint16_t result);
