// Paths of the in-memory host: the names joined by "/" as they stand; the
// path names a file when one is kept under it.
#include "host/dospath.h"

#include "host/environment.h"
#include "host/memory/memoryfiles.h"
#include "host/primitives.h"

namespace primitive {

const char* const kHostSeparators = "/";
const bool kDrivesAreNative = false;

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

}  // namespace primitive

std::string AbsoluteHostPath(const std::string& hostPath) {
  return "/memory/" + hostPath;
}

std::string CurrentFolder() {
  return "/memory";
}

std::string HostTextOfDosText(std::string_view dosText) {
  return std::string(dosText);
}
