// The file services that are the same on every host: paths, the fault
// points, and the two opens around the host's own.
#include <cstdio>
#include <cstring>

#include "host/filecalls.h"

std::uint16_t Refused(HostFile& file, HostError error) {
  file.reason = error.reason;
  return error.dos;
}

std::uint16_t Injected(HostFile& file, HostCall call) {
  std::uint16_t injected = InjectedFault(call, file.path);
  if (injected != kDosOk) file.reason = HostReason::kInjected;
  return injected;
}

std::uint16_t Resolve(HostFile& file) {
  if (file.path[0] == '\0') {
    file.hostPath[0] = '\0';
    return Refused(file, HostError{kDosPathNotFound, HostReason::kPathTooLong});
  }
  HostReason reason = HostReason::kNone;
  std::uint16_t result = ResolveDosPath(file.path, file.hostPath, sizeof file.hostPath, &reason);
  if (result != kDosOk) return Refused(file, HostError{result, reason});
  return kDosOk;
}

std::uint16_t SetFilePath(HostFile& file, const char* dosPath) {
  std::size_t length = std::strlen(dosPath);
  file.hostPath[0] = '\0';
  if (length > kMaxDosPath) {
    file.path[0] = '\0';
    return Refused(file, HostError{kDosPathNotFound, HostReason::kPathTooLong});
  }
  std::memcpy(file.path, dosPath, length + 1);
  return kDosOk;
}

std::uint16_t OpenExistingFile(HostFile& file) {
  // Opening a file that is open already starts afresh, as a DOS reset does,
  // rather than losing the handle.
  CloseFile(file);
  if (std::uint16_t injected = Injected(file, HostCall::kOpen)) return injected;
  if (std::uint16_t result = Resolve(file)) return result;
  return OpenResolved(file, false);
}

std::uint16_t OpenHostFileForReading(HostFile& file, const char* hostPath) {
  CloseFile(file);
  std::snprintf(file.path, sizeof file.path, "%s", hostPath);
  std::snprintf(file.hostPath, sizeof file.hostPath, "%s", hostPath);
  if (std::uint16_t injected = Injected(file, HostCall::kOpen)) return injected;
  if (std::strlen(hostPath) >= sizeof file.hostPath) {
    return Refused(file, HostError{kDosPathNotFound, HostReason::kPathTooLong});
  }
  return OpenResolved(file, true);
}
