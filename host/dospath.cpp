// DOS paths on every host: the drive settings, then the host's own matching
// of the names; host paths as messages show them.
#include "host/dospath.h"

#include "host/environment.h"
#include "host/methods.h"
#include "text/unicode.h"

bool HasDriveLetter(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  char letter = static_cast<char>(path[0] | 0x20);
  return letter >= 'a' && letter <= 'z';
}

std::string DriveSettingOf(std::string_view path) {
  if (!HasDriveLetter(path)) return std::string();
  return std::string(kDriveVariablePrefix) + static_cast<char>(path[0] & ~0x20);
}

HostError ResolveDosPath(std::string_view dosPath, std::string* out) {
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
