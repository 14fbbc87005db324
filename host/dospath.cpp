// DOS paths on every host: the drive settings, then the host's own matching
// of the names; host paths as messages show them.
#include "host/dospath.h"

#include "host/environment.h"
#include "host/files.h"
#include "host/methods.h"
#include "text/letters.h"
#include "text/unicode.h"

bool HasDriveLetter(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  char letter = static_cast<char>(path[0] | 0x20);
  return letter >= 'a' && letter <= 'z';
}

bool IsRelativeDosPath(std::string_view path) {
  return !HasDriveLetter(path) && (path.empty() || (path[0] != '\\' && path[0] != '/'));
}

std::string DriveSettingOf(std::string_view path) {
  if (!HasDriveLetter(path)) return std::string();
  return std::string(kDriveVariablePrefix) + static_cast<char>(path[0] & ~0x20);
}

namespace {

// The host layer's own state, set once by the program from its options.
CodePage DosCodePageInUse = CodePage::k437;

}  // namespace

void UseDosCodePage(CodePage page) {
  DosCodePageInUse = page;
}

CodePage DosCodePage() {
  return DosCodePageInUse;
}

namespace {

HostError ResolveAsGiven(std::string_view dosPath, std::string* out) {
  out->clear();
  if (!HasDriveLetter(dosPath)) return Host().resolveNames("", dosPath, out);
  std::string variable = DriveSettingOf(dosPath);
  std::optional<PathSettingValue> folder = PathSetting(variable.c_str());
  if (folder && !folder->value.empty()) {
    return Host().resolveNames(folder->value, dosPath.substr(2), out);
  }
  if (!Host().drivesAreNative) return HostError{kDosPathNotFound, HostReason::kDriveNotSet};
  return Host().resolveNames("", dosPath, out);
}

bool NotThere(const HostError& error) {
  return error.reason == HostReason::kFolderMissing || error.reason == HostReason::kFileMissing;
}

}  // namespace

HostError ResolveDosPath(std::string_view dosPath, std::string* out) {
  HostError resolved = ResolveAsGiven(dosPath, out);
  if (resolved.ok() || Host().namesAreUtf8 || !NotThere(resolved)) return resolved;
  // Where names are bytes, a copy of DOS files may have its names in UTF-8
  // (a DOS disk mounted or unpacked so): the names as the code page reads
  // them, where that is another text.
  std::string decoded = Utf8OfHostText(dosPath, DosCodePage());
  if (decoded == dosPath) return resolved;
  std::string there;
  if (!ResolveAsGiven(decoded, &there).ok()) return resolved;
  *out = std::move(there);
  return HostError{};
}

std::string HostTextOfDosText(std::string_view dosText) {
  return Host().namesAreUtf8 ? Utf8OfDosText(dosText, DosCodePageInUse) : std::string(dosText);
}

namespace {

// Whether the host path begins at the top of a file system or at a drive.
bool IsRooted(std::string_view hostPath) {
  const HostMethods& host = Host();
  if (!hostPath.empty() &&
      std::string_view(host.separators).find(hostPath[0]) != std::string_view::npos)
    return true;
  return host.drivesAreNative && HasDriveLetter(hostPath);
}

}  // namespace

std::string AbsoluteHostPath(const std::string& hostPath) {
  std::string here = CurrentFolder();
  if (hostPath.empty() || IsRooted(hostPath) || here.empty()) return hostPath;
  if (hostPath == ".") return here;
  return here + Host().separators[0] + hostPath;
}

namespace {

// The names of a path, split at any of the host's separators (and "\\").
std::vector<std::string> NamesOf(std::string_view path, std::string_view separators) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t end = path.find_first_of(separators, at);
    if (end == std::string_view::npos) end = path.size();
    if (end > at) names.emplace_back(path.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

}  // namespace

HostError ResolveHostNames(const std::string& folder, std::string_view names, std::string* out) {
  return Host().resolveNames(folder, names, out);
}

std::string FolderHoldingDrive(std::string_view dosFolder,
                               const std::vector<std::string>& hostFolders) {
  std::string_view names = HasDriveLetter(dosFolder) ? dosFolder.substr(2) : dosFolder;
  const std::vector<std::string> wanted = NamesOf(names, "\\/");
  if (wanted.empty()) return std::string();
  const std::string_view separators = Host().separators;
  for (const std::string& folder : hostFolders) {
    std::string absolute = AbsoluteHostPath(folder);
    std::vector<std::string> held = NamesOf(absolute, separators);
    // The folder itself may hold the DOS folder, or be it, or lie inside it.
    for (std::size_t k = 0; k <= wanted.size() && k <= held.size(); ++k) {
      bool ends = true;
      for (std::size_t i = 0; i < k && ends; ++i) {
        ends = SameLetters(held[held.size() - k + i], wanted[i]);
      }
      if (!ends) continue;
      // The folder without its last k names, as the host writes it.
      std::string drive = absolute;
      for (std::size_t i = 0; i < k; ++i) {
        std::size_t end = drive.find_last_not_of(separators);
        std::size_t cut = drive.find_last_of(separators, end);
        drive.erase(cut == std::string::npos ? 0 : cut);
      }
      if (drive.empty()) drive.assign(1, separators[0]);
      // A drive's top is D:\, since D: alone is the drive's current folder.
      if (drive.size() == 2 && drive[1] == ':') drive += separators[0];
      // Its names matched as the host matches a DOS path's.
      std::string candidate;
      if (Host().resolveNames(drive, names, &candidate).ok() &&
          KindOfHostPath(candidate) == PathKind::kFolder) {
        return drive;
      }
    }
  }
  return std::string();
}
