// File services over Win32 handles. Windows enforces other programs'
// byte-range locks on every read and write itself (ERROR_LOCK_VIOLATION) and
// their sharing modes on every open (ERROR_SHARING_VIOLATION), so no lock
// query is needed here.
#include "host/files.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "host/fault.h"
#include "host/filecalls.h"

namespace {

HANDLE Handle(const HostFile& file) {
  return reinterpret_cast<HANDLE>(file.handle);
}

std::uint16_t FailWithLastError(HostFile& file) {
  return Refused(file, HostErrorFromSystemError(static_cast<long>(GetLastError())));
}

HANDLE OpenShared(const char* path, DWORD access) {
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

OVERLAPPED At(std::uint64_t position) {
  OVERLAPPED at;
  std::memset(&at, 0, sizeof at);
  at.Offset = static_cast<DWORD>(position);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  return at;
}

}  // namespace

// Opens the resolved path deny-none: for reading and writing, or for reading
// only where writing is refused (a read-only file or medium). Another
// program's open without write sharing is its exclusive open and is not
// worked round. Folders and devices are no record files.
std::uint16_t OpenResolved(HostFile& file, bool readOnlyOnly) {
  DWORD attributes = GetFileAttributesA(file.hostPath);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FailWithLastError(file);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return Refused(file, HostError{kDosAccessDenied, HostReason::kNotOrdinaryFile});
  }
  HANDLE handle = INVALID_HANDLE_VALUE;
  file.readOnly = readOnlyOnly;
  if (!readOnlyOnly) {
    handle = OpenShared(file.hostPath, GENERIC_READ | GENERIC_WRITE);
    DWORD error = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) file.readOnly = true;
    if (handle == INVALID_HANDLE_VALUE && !file.readOnly) SetLastError(error);
  }
  if (file.readOnly) handle = OpenShared(file.hostPath, GENERIC_READ);
  if (handle == INVALID_HANDLE_VALUE) return FailWithLastError(file);
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return Refused(file, HostError{kDosAccessDenied, HostReason::kNotOrdinaryFile});
  }
  file.handle = reinterpret_cast<std::intptr_t>(handle);
  file.open = true;
  return kDosOk;
}

std::uint16_t ReadFileAt(HostFile& file, std::uint32_t position, void* buffer,
                         std::uint16_t count) {
  if (!file.open) return Refused(file, HostError{kDosInvalidHandle, HostReason::kNotOpen});
  if (std::uint16_t injected = Injected(file, HostCall::kRead)) return injected;
  char* into = static_cast<char*>(buffer);
  DWORD done = 0;
  while (done < count) {
    OVERLAPPED at = At(static_cast<std::uint64_t>(position) + done);
    DWORD got = 0;
    if (!ReadFile(Handle(file), into + done, count - done, &got, &at)) {
      return FailWithLastError(file);
    }
    if (got == 0) return Refused(file, HostError{kDosShortRead, HostReason::kEndOfFile});
    done += got;
  }
  return kDosOk;
}

std::uint16_t WriteFileAt(HostFile& file, std::uint32_t position, const void* buffer,
                          std::uint16_t count) {
  if (!file.open) return Refused(file, HostError{kDosInvalidHandle, HostReason::kNotOpen});
  if (file.readOnly) return Refused(file, HostError{kDosAccessDenied, HostReason::kReadOnly});
  if (std::uint16_t injected = Injected(file, HostCall::kWrite)) return injected;
  const char* from = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < count) {
    OVERLAPPED at = At(static_cast<std::uint64_t>(position) + done);
    DWORD put = 0;
    if (!WriteFile(Handle(file), from + done, count - done, &put, &at)) {
      return FailWithLastError(file);
    }
    if (put == 0) return Refused(file, HostError{kDosShortWrite, HostReason::kDiskFull});
    done += put;
  }
  return kDosOk;
}

std::uint16_t FileSizeOf(HostFile& file, std::uint32_t* size) {
  if (std::uint16_t injected = Injected(file, HostCall::kSize)) return injected;
  if (!file.open) return Refused(file, HostError{kDosInvalidHandle, HostReason::kNotOpen});
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(Handle(file), &bytes)) return FailWithLastError(file);
  // A size as DOS gives it: 32 bits, a larger file seen as 4 GiB - 1.
  *size =
      bytes.QuadPart >= 0x100000000LL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bytes.QuadPart);
  return kDosOk;
}

void CloseFile(HostFile& file) {
  if (!file.open) return;
  if (InjectedFault(HostCall::kClose, file.path) != kDosOk) {
    // A failed close changes nothing for a reader; the handle goes all the same.
  }
  CloseHandle(Handle(file));
  file.handle = -1;
  file.open = false;
}

std::uint16_t FindOrdinaryFile(HostFile& file, std::uint32_t* size) {
  if (std::uint16_t injected = Injected(file, HostCall::kFind)) return injected;
  if (std::uint16_t result = Resolve(file)) return result;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(file.hostPath, GetFileExInfoStandard, &data)) {
    return FailWithLastError(file);
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    return Refused(file, HostError{kDosFileNotFound, HostReason::kNotOrdinaryFile});
  }
  *size = data.nFileSizeHigh != 0 ? 0xFFFFFFFFu : data.nFileSizeLow;
  return kDosOk;
}
