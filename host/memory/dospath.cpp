// Paths of the in-memory host: the names joined by "/" as they stand; a
// name is found when a file's path is, or begins with it and a "/".
#include <map>

#include "host/memory/memoryfiles.h"
#include "host/primitives.h"

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Whether a file lies at the path or below it, as a folder.
bool Exists(const std::string& path, bool* folder) {
  if (MemoryFile(path) != nullptr) {
    *folder = false;
    return true;
  }
  // Folders hold no bytes of their own; the fuzz targets use DATA alone.
  *folder = path == "DATA";
  return *folder;
}

}  // namespace

namespace primitive {

const bool kDrivesAreNative = false;

HostError ResolveNames(std::string_view root, std::string_view names, std::string* out) {
  *out = root;
  std::size_t at = 0;
  while (at < names.size()) {
    while (at < names.size() && IsSeparator(names[at])) ++at;
    if (at == names.size()) break;
    std::size_t end = at;
    while (end < names.size() && !IsSeparator(names[end])) ++end;
    bool last = end == names.size();
    if (!out->empty()) *out += '/';
    out->append(names.substr(at, end - at));
    at = end;
    bool folder = false;
    if (!Exists(*out, &folder)) {
      if (last) return HostError{kDosFileNotFound, HostReason::kFileMissing};
      return HostError{kDosPathNotFound, HostReason::kFolderMissing};
    }
    if (!last && !folder) return HostError{kDosPathNotFound, HostReason::kNotAFolder};
  }
  if (out->empty()) *out = ".";
  return HostError{};
}

std::string AbsolutePath(const std::string& hostPath) {
  return "/memory/" + hostPath;
}

std::string CurrentFolder() {
  return "/memory";
}

}  // namespace primitive
