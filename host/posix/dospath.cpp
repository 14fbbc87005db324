// The names of DOS paths in POSIX folders, matched without regard to case
// where the exact case is not there, and the current folder.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "host/platform.h"

namespace {

// Whether the path exists; *notFolder tells that a name on the way is a file.
bool Exists(const std::string& path, bool* notFolder) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return true;
  *notFolder = errno == ENOTDIR;
  return false;
}

// Replaces the last name of *out (from nameStart on) by the name in its folder
// that equals it without regard to case. Several such names can only come
// from a host folder, never from DOS; the smallest in byte order is taken so
// that the choice does not depend on the order of the folder.
bool MatchIgnoringCase(std::string* out, std::size_t nameStart) {
  std::string folder = nameStart == 0 ? std::string(".") : out->substr(0, nameStart);
  std::string name = out->substr(nameStart);
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return false;
  std::string best;
  while (dirent* entry = readdir(listing)) {
    if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    if (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
  }
  closedir(listing);
  if (best.empty()) return false;
  out->replace(nameStart, std::string::npos, best);
  return true;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

HostError Platform::ResolveNames(std::string_view root, std::string_view names, std::string* out) {
  *out = root;
  if (root.empty() && !names.empty() && IsSeparator(names[0])) out->assign(1, '/');
  std::size_t at = 0;
  while (at < names.size()) {
    while (at < names.size() && IsSeparator(names[at])) ++at;
    if (at == names.size()) break;
    std::size_t end = at;
    while (end < names.size() && !IsSeparator(names[end])) ++end;
    bool last = end == names.size();
    if (!out->empty() && out->back() != '/') *out += '/';
    std::size_t nameStart = out->size();
    out->append(names.substr(at, end - at));
    at = end;
    if (out->size() >= PATH_MAX) return HostError{kDosPathNotFound, HostReason::kPathTooLong};
    bool notFolder = false;
    if (Exists(*out, &notFolder)) continue;
    if (notFolder) return HostError{kDosPathNotFound, HostReason::kNotAFolder};
    if (MatchIgnoringCase(out, nameStart)) continue;
    if (last) return HostError{kDosFileNotFound, HostReason::kFileMissing};
    return HostError{kDosPathNotFound, HostReason::kFolderMissing};
  }
  if (out->empty()) out->assign(1, '.');
  return HostError{};
}

std::string Platform::CurrentFolder() {
  char here[PATH_MAX];
  return getcwd(here, sizeof here) != nullptr ? std::string(here) : std::string();
}
