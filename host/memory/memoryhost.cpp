// The in-memory host: files held by host path in a map, standard error kept
// in memory, standard input empty and no stream a terminal, behind the same
// core as the real hosts; the environment is the platform's own.
#include <algorithm>
#include <map>

#include "host/memory/memoryfiles.h"
#include "host/methods.h"

namespace {

// The host's own state: the files by host path, the open handles, each
// naming its file, and standard error.
std::map<std::string, std::vector<std::uint8_t>> Files;
std::map<std::intptr_t, std::string> Handles;
std::intptr_t NextHandle = 1;
std::string Error;

std::vector<std::uint8_t>* FileOf(const HostFile& handle) {
  auto open = Handles.find(handle.handle);
  if (open == Handles.end()) return nullptr;
  auto file = Files.find(open->second);
  return file == Files.end() ? nullptr : &file->second;
}

HostError Open(const HostFile& file, bool, std::intptr_t* handle) {
  if (Files.find(file.hostPath) == Files.end()) {
    return HostError{kDosFileNotFound, HostReason::kFileMissing};
  }
  *handle = NextHandle++;
  Handles[*handle] = file.hostPath;
  return HostError{};
}

HostError ProbeLock(const HostFile&, std::uint64_t, std::uint64_t) {
  return HostError{};
}

HostError ReadAt(const HostFile& handle, std::uint64_t position, void* buffer, std::size_t count,
                 std::size_t* done) {
  std::vector<std::uint8_t>* file = FileOf(handle);
  if (file == nullptr) return HostError{kDosInvalidHandle, HostReason::kNotOpen};
  *done = 0;
  if (position >= file->size()) return HostError{};
  std::size_t left = file->size() - static_cast<std::size_t>(position);
  *done = count < left ? count : left;
  std::copy_n(file->data() + position, *done, static_cast<std::uint8_t*>(buffer));
  return HostError{};
}

HostError WriteAt(const HostFile& handle, std::uint64_t position, const void* buffer,
                  std::size_t count, std::size_t* done) {
  std::vector<std::uint8_t>* file = FileOf(handle);
  if (file == nullptr) return HostError{kDosInvalidHandle, HostReason::kNotOpen};
  if (file->size() < position + count) file->resize(static_cast<std::size_t>(position + count));
  std::copy_n(static_cast<const std::uint8_t*>(buffer), count, file->data() + position);
  *done = count;
  return HostError{};
}

HostError SizeOf(const HostFile& handle, std::uint64_t* size) {
  std::vector<std::uint8_t>* file = FileOf(handle);
  if (file == nullptr) return HostError{kDosInvalidHandle, HostReason::kNotOpen};
  *size = file->size();
  return HostError{};
}

void Close(const HostFile& file) {
  Handles.erase(file.handle);
}

HostError Look(const std::string& hostPath, PathKind* kind, std::uint64_t* size) {
  auto file = Files.find(hostPath);
  if (file == Files.end()) return HostError{kDosFileNotFound, HostReason::kFileMissing};
  *kind = PathKind::kFile;
  *size = file->second.size();
  return HostError{};
}

// The names joined by "/" as they stand; the path names a file when one is
// kept under it.
HostError ResolveNames(std::string_view root, std::string_view names, std::string* out) {
  *out = root;
  for (char c : names) {
    bool separator = c == '\\' || c == '/';
    if (separator && (out->empty() || out->back() == '/')) continue;
    *out += separator ? '/' : c;
  }
  if (!out->empty() && out->back() == '/') out->pop_back();
  if (out->empty()) out->assign(1, '.');
  // Folders hold no files of their own here: a path is a file or nothing.
  if (*out == "." || *out == "DATA" || MemoryFile(*out) != nullptr) return HostError{};
  bool inFolder = out->find('/') == std::string::npos || out->rfind("DATA/", 0) == 0;
  if (inFolder) return HostError{kDosFileNotFound, HostReason::kFileMissing};
  return HostError{kDosPathNotFound, HostReason::kFolderMissing};
}

std::string CurrentFolder() {
  return "/memory";
}

HostError TakeStreams(bool (&missing)[3], bool (&terminal)[3]) {
  for (bool& stream : missing) stream = false;
  for (bool& stream : terminal) stream = false;
  return HostError{};
}

HostError WriteStream(int stream, const char* bytes, std::size_t count, std::size_t* done) {
  if (stream == 2) Error.append(bytes, count);
  *done = count;
  return HostError{};
}

PathKind StandardInputKind() {
  return PathKind::kOther;
}

HostError DuplicateStandardInput(std::intptr_t*) {
  return HostError{kDosInvalidHandle, HostReason::kNotOpen};
}

HostError ReadStream(char*, std::size_t, std::size_t* done) {
  *done = 0;
  return HostError{};
}

bool LocaleIsUtf8() {
  return true;
}

std::string NothingTold(const std::string&) {
  return "";
}

}  // namespace

void SetMemoryFile(const std::string& path, std::vector<std::uint8_t> bytes) {
  Files[path] = std::move(bytes);
}

void RemoveMemoryFile(const std::string& path) {
  Files.erase(path);
}

const std::vector<std::uint8_t>* MemoryFile(const std::string& path) {
  auto file = Files.find(path);
  return file == Files.end() ? nullptr : &file->second;
}

int OpenMemoryHandles() {
  return static_cast<int>(Handles.size());
}

std::string& MemoryStandardError() {
  return Error;
}

void UseMemoryHost() {
  // The host's own table: the platform's, with files, paths and streams of
  // its own.
  static HostMethods memory = kPlatformHost;
  memory.open = Open;
  memory.probeLock = ProbeLock;
  memory.readAt = ReadAt;
  memory.writeAt = WriteAt;
  memory.sizeOf = SizeOf;
  memory.close = Close;
  memory.look = Look;
  memory.resolveNames = ResolveNames;
  memory.currentFolder = CurrentFolder;
  memory.linkTarget = NothingTold;
  memory.accessOf = NothingTold;
  memory.takeStreams = TakeStreams;
  memory.writeStream = WriteStream;
  memory.readStream = ReadStream;
  memory.standardInputKind = StandardInputKind;
  memory.duplicateStandardInput = DuplicateStandardInput;
  memory.localeIsUtf8 = LocaleIsUtf8;
  UseHost(memory);
}
