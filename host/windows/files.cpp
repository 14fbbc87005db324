// The file primitives over Win32 handles. Windows enforces other programs'
// byte-range locks on every read and write itself (ERROR_LOCK_VIOLATION) and
// their sharing modes on every open (ERROR_SHARING_VIOLATION), so the lock
// probe has nothing to ask; a lock of this program's own is LockFileEx's.
#include <windows.h>

#include <cstring>

#include "host/platform.h"
#include "host/windows/widepath.h"

namespace {

HANDLE Handle(const HostFile& file) {
  return reinterpret_cast<HANDLE>(file.handle);
}

HostError FromLastError() {
  return HostErrorFromSystemError(static_cast<long>(GetLastError()));
}

OVERLAPPED At(std::uint64_t position) {
  OVERLAPPED at;
  std::memset(&at, 0, sizeof at);
  at.Offset = static_cast<DWORD>(position);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  return at;
}

DWORD Piece(std::size_t count) {
  return count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
}

}  // namespace

// Another program's open without write sharing is its exclusive open and is
// not worked round. Folders and devices are no record files.
HostError Platform::Open(const HostFile& hostFile, bool forWriting, std::intptr_t* handle) {
  std::wstring path = WidePath(hostFile.hostPath);
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FromLastError();
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return HostError{kDosAccessDenied, HostReason::kNotOrdinaryFile};
  }
  DWORD access = forWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FromLastError();
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return HostError{kDosAccessDenied, HostReason::kNotOrdinaryFile};
  }
  *handle = reinterpret_cast<std::intptr_t>(file);
  return HostError{};
}

HostError Platform::ProbeLock(const HostFile&, std::uint64_t, std::uint64_t, HostRange*) {
  return HostError{};
}

HostError Platform::LockRange(const HostFile& file, std::uint64_t start, std::uint64_t length,
                              bool take) {
  OVERLAPPED at = At(start);
  DWORD low = static_cast<DWORD>(length);
  DWORD high = static_cast<DWORD>(length >> 32);
  BOOL done = take ? LockFileEx(Handle(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                                0, low, high, &at)
                   : UnlockFileEx(Handle(file), 0, low, high, &at);
  return done ? HostError{} : FromLastError();
}

HostError Platform::ReadAt(const HostFile& file, std::uint64_t position, void* buffer,
                           std::size_t count, std::size_t* done) {
  OVERLAPPED at = At(position);
  DWORD got = 0;
  if (!ReadFile(Handle(file), buffer, Piece(count), &got, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF)
      got = 0;
    else
      return FromLastError();
  }
  *done = got;
  return HostError{};
}

HostError Platform::WriteAt(const HostFile& file, std::uint64_t position, const void* buffer,
                            std::size_t count, std::size_t* done) {
  OVERLAPPED at = At(position);
  DWORD put = 0;
  if (!WriteFile(Handle(file), buffer, Piece(count), &put, &at)) return FromLastError();
  *done = put;
  return HostError{};
}

HostError Platform::SizeOf(const HostFile& file, std::uint64_t* size) {
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(Handle(file), &bytes)) return FromLastError();
  *size = static_cast<std::uint64_t>(bytes.QuadPart);
  return HostError{};
}

void Platform::Close(const HostFile& file) {
  CloseHandle(Handle(file));
}

// A pipe is read through standard input (--file -) here.
HostError Platform::OpenPipe(const HostFile&, std::intptr_t*) {
  return HostError{kDosAccessDenied, HostReason::kNotOrdinaryFile};
}

HostError Platform::ReadPipe(const HostFile&, void*, std::size_t, std::size_t* done) {
  *done = 0;
  return HostError{};
}

HostError Platform::Look(const std::string& hostPath, PathKind* kind, std::uint64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(WidePath(hostPath).c_str(), GetFileExInfoStandard, &data)) {
    return FromLastError();
  }
  *kind =
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::kFolder : PathKind::kFile;
  *size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return HostError{};
}

// Windows keeps who may read a file in its access lists, which no short text
// tells; the message names the file alone.
std::string Platform::LinkTarget(const std::string&) {
  return "";
}

std::string Platform::AccessOf(const std::string&) {
  return "";
}
