// The file primitives of the in-memory host.
#include <algorithm>
#include <map>

#include "host/memory/memoryfiles.h"
#include "host/primitives.h"

namespace {

// The host's own state: the files by host path, and the open handles, each
// naming its file.
std::map<std::string, std::vector<std::uint8_t>> Files;
// Maps a handle to a path, not to bytes, so content replaced under the path shows through handles
// already open.
std::map<std::intptr_t, std::string> Handles;
// Counts upward only, so no handle value is given out twice, and none equals the -1 that a closed
// HostFile holds.
std::intptr_t NextHandle = 1;

// Goes from handle to path, then from path to bytes; nullptr when either step finds nothing, as
// after the file was removed under an open handle.
std::vector<std::uint8_t>* FileOf(std::intptr_t handle) {
  auto open = Handles.find(handle);
  if (open == Handles.end()) return nullptr;
  auto file = Files.find(open->second);
  return file == Files.end() ? nullptr : &file->second;
}

}  // namespace

void SetMemoryFile(const std::string& path, std::vector<std::uint8_t> bytes) {
  Files[path] = std::move(bytes);
}

void RemoveMemoryFile(const std::string& path) {
  // Handles on the path stay in the table and still count as open, but their next read, write or
  // size request fails with invalid handle.
  Files.erase(path);
}

const std::vector<std::uint8_t>* MemoryFile(const std::string& path) {
  auto file = Files.find(path);
  return file == Files.end() ? nullptr : &file->second;
}

int OpenMemoryHandles() {
  return static_cast<int>(Handles.size());
}

namespace primitive {

HostError Open(const std::string& hostPath, bool, std::intptr_t* handle) {
  if (Files.find(hostPath) == Files.end()) {
    return HostError{kDosFileNotFound, HostReason::kFileMissing};
  }
  *handle = NextHandle++;
  Handles[*handle] = hostPath;
  return HostError{};
}

// There are no other programs here, so each range is reported free.
HostError ProbeLock(std::intptr_t, std::uint64_t, std::uint64_t) {
  return HostError{};
}

HostError ReadAt(std::intptr_t handle, std::uint64_t position, void* buffer, std::size_t count,
                 std::size_t* done) {
  std::vector<std::uint8_t>* file = FileOf(handle);
  if (file == nullptr) return HostError{kDosInvalidHandle, HostReason::kNotOpen};
  *done = 0;
  // Starting at or past the end is a success with *done 0, which also keeps the subtraction below
  // from wrapping.
  if (position >= file->size()) return HostError{};
  // In a 10-byte file, a read of 8 at position 6 has 4 left, so *done becomes 4.
  std::size_t left = file->size() - static_cast<std::size_t>(position);
  *done = count < left ? count : left;
  std::copy_n(file->data() + position, *done, static_cast<std::uint8_t*>(buffer));
  return HostError{};
}

HostError WriteAt(std::intptr_t handle, std::uint64_t position, const void* buffer,
                  std::size_t count, std::size_t* done) {
  std::vector<std::uint8_t>* file = FileOf(handle);
  if (file == nullptr) return HostError{kDosInvalidHandle, HostReason::kNotOpen};
  // Growth fills a gap with zeros: 2 bytes written at position 5 of a 3-byte file make it 7 long,
  // with bytes 3 and 4 zero.
  if (file->size() < position + count) file->resize(static_cast<std::size_t>(position + count));
  std::copy_n(static_cast<const std::uint8_t*>(buffer), count, file->data() + position);
  *done = count;
  return HostError{};
}

HostError SizeOf(std::intptr_t handle, std::uint64_t* size) {
  std::vector<std::uint8_t>* file = FileOf(handle);
  if (file == nullptr) return HostError{kDosInvalidHandle, HostReason::kNotOpen};
  *size = file->size();
  return HostError{};
}

void Close(std::intptr_t handle) {
  Handles.erase(handle);
}

// On failure neither *kind nor *size is written.
HostError Look(const std::string& hostPath, PathKind* kind, std::uint64_t* size) {
  auto file = Files.find(hostPath);
  if (file == Files.end()) return HostError{kDosFileNotFound, HostReason::kFileMissing};
  *kind = PathKind::kFile;
  *size = file->second.size();
  return HostError{};
}

}  // namespace primitive

std::string LinkTargetOfHostPath(const std::string&) {
  return "";
}

std::string AccessOfHostPath(const std::string&) {
  return "";
}
