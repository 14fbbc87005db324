// The texts of the DOS numbers and the lookup of host errors, the same on
// every host.
#include "host/doserror.h"

// Turns a host's error code into a DOS number with its cause, and a DOS number into words for a
// report. The lookup walks the host's table in order, so the first row with the code wins, and the
// code itself stays in the result even when no row matches. The texts depend on the DOS number
// alone, so causes that share a number read the same.
HostError HostErrorFromSystemError(long code) {
  auto system = static_cast<std::int32_t>(code);
  for (const SystemErrorMapping& mapping : SystemErrorTable()) {
    if (mapping.code == code) return HostError{mapping.dos, mapping.reason, 0, system};
  }
  return HostError{kDosGeneralFailure, HostReason::kOther, 0, system};
}

const char* DosResultText(std::uint16_t result) {
  switch (result) {
    case kDosOk:
      return "no error";
    case kDosFileNotFound:
      return "file not found";
    case kDosPathNotFound:
      return "path not found";
    case kDosNoHandleLeft:
      return "no file handle left";
    case kDosAccessDenied:
      return "access denied";
    case kDosInvalidHandle:
      return "invalid handle";
    case kDosNotEnoughMemory:
      return "not enough memory";
    case kDosInvalidData:
      return "invalid data";
    case kDosLockViolation:
      return "lock violation";
    case kDosNetworkError:
      return "unexpected network error";
    case kDosShortRead:
      return "read past end of file";
    case kDosShortWrite:
      return "disk full";
    case kDosDriveNotReady:
      return "drive not ready";
    case kDosWriteFault:
      return "write fault";
    case kDosReadFault:
      return "read fault";
    case kDosGeneralFailure:
      return "general failure";
    // Takes numbers without a case, such as 7; a value added to DosResult also ends here until it
    // gets its own.
    default:
      return "I/O error";
  }
}
