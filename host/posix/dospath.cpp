// DOS path resolution over POSIX folders.
#include "host/dospath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/doserror.h"
#include "host/environment.h"

namespace {

// Whether the path exists; *notFolder tells that a name on the way is a file.
bool Exists(const char* path, bool* notFolder) {
  struct stat info;
  if (stat(path, &info) == 0) return true;
  *notFolder = errno == ENOTDIR;
  return false;
}

bool Append(char* out, std::size_t capacity, std::size_t* length, const char* text,
            std::size_t count) {
  if (*length + count + 1 > capacity) return false;
  std::memcpy(out + *length, text, count);
  *length += count;
  out[*length] = '\0';
  return true;
}

// Replaces the last name of out (from nameStart on) by the name in its folder
// that equals it without regard to case. Several such names can only come
// from a host folder, never from DOS; the smallest in byte order is taken so
// that the choice does not depend on the order of the folder.
bool MatchIgnoringCase(char* out, std::size_t capacity, std::size_t nameStart,
                       std::size_t* length) {
  char folder[kHostPathCapacity];
  if (nameStart == 0) {
    std::strcpy(folder, ".");
  } else {
    std::memcpy(folder, out, nameStart);
    folder[nameStart] = '\0';
  }
  const char* name = out + nameStart;
  DIR* listing = opendir(folder);
  if (listing == nullptr) return false;
  char best[sizeof(dirent::d_name)] = "";
  while (dirent* entry = readdir(listing)) {
    if (strcasecmp(entry->d_name, name) != 0) continue;
    if (best[0] == '\0' || std::strcmp(entry->d_name, best) < 0) {
      std::memcpy(best, entry->d_name, sizeof best);
    }
  }
  closedir(listing);
  if (best[0] == '\0') return false;
  *length = nameStart;
  return Append(out, capacity, length, best, std::strlen(best));
}

}  // namespace

std::uint16_t ResolveDosPath(const char* dosPath, char* out, std::size_t capacity,
                             HostReason* reason) {
  std::size_t length = 0;
  out[0] = '\0';
  *reason = HostReason::kNone;
  const char* rest = dosPath;
  if (((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')) &&
      rest[1] == ':') {
    char variable[16];
    std::strcpy(variable, kDriveVariablePrefix);
    std::size_t at = std::strlen(variable);
    variable[at] = static_cast<char>(rest[0] & ~0x20);
    variable[at + 1] = '\0';
    const char* root = EnvironmentValue(variable);
    if (root == nullptr || root[0] == '\0') {
      *reason = HostReason::kDriveNotSet;
      return kDosPathNotFound;
    }
    if (!Append(out, capacity, &length, root, std::strlen(root))) {
      *reason = HostReason::kPathTooLong;
      return kDosPathNotFound;
    }
    rest += 2;
  } else if (rest[0] == '\\' || rest[0] == '/') {
    Append(out, capacity, &length, "/", 1);
  }

  while (*rest != '\0') {
    while (*rest == '\\' || *rest == '/') ++rest;
    if (*rest == '\0') break;
    std::size_t nameLength = std::strcspn(rest, "\\/");
    bool last = rest[nameLength] == '\0';
    std::size_t nameStart = length + (length > 0 && out[length - 1] != '/' ? 1 : 0);
    if ((nameStart > length && !Append(out, capacity, &length, "/", 1)) ||
        !Append(out, capacity, &length, rest, nameLength)) {
      *reason = HostReason::kPathTooLong;
      return kDosPathNotFound;
    }
    rest += nameLength;
    bool notFolder = false;
    if (Exists(out, &notFolder)) continue;
    if (notFolder) {
      *reason = HostReason::kNotAFolder;
      return kDosPathNotFound;
    }
    if (MatchIgnoringCase(out, capacity, nameStart, &length)) continue;
    *reason = last ? HostReason::kFileMissing : HostReason::kFolderMissing;
    return last ? kDosFileNotFound : kDosPathNotFound;
  }
  if (length == 0) Append(out, capacity, &length, ".", 1);
  return kDosOk;
}

void AbsoluteHostPath(const char* hostPath, char* out, std::size_t capacity) {
  char here[kHostPathCapacity];
  if (hostPath[0] == '/' || getcwd(here, sizeof here) == nullptr) {
    std::snprintf(out, capacity, "%s", hostPath);
  } else if (std::strcmp(hostPath, ".") == 0) {
    std::snprintf(out, capacity, "%s", here);
  } else {
    std::snprintf(out, capacity, "%s/%s", here, hostPath);
  }
}
