// The Win32 error to DOS-number table of the Windows host layer.
#include <windows.h>

#include <string>

#include "host/doserror.h"
#include "text/unicode.h"

namespace {

// Every Win32 error the file and stream services can meet. Another program's
// open without write sharing is the case of another node's exclusive open
// (access denied); a region another program has locked is a lock violation,
// as DOS has it; a full disk is a short write; a pipe whose reader has gone
// is a write fault.
constexpr SystemErrorMapping kTable[] = {
    {ERROR_FILE_NOT_FOUND, kDosFileNotFound, HostReason::kFileMissing},
    {ERROR_PATH_NOT_FOUND, kDosPathNotFound, HostReason::kFolderMissing},
    // A BBS on a network share: a server or share not to be reached, a
    // refused name or password, a connection lost. None ends with 64, the
    // code of a refused request: a lost one is DOS's unexpected network
    // error, 59.
    {ERROR_BAD_NETPATH, kDosPathNotFound, HostReason::kNetworkPath},
    {ERROR_BAD_NET_NAME, kDosPathNotFound, HostReason::kNetworkPath},
    {ERROR_NETWORK_ACCESS_DENIED, kDosAccessDenied, HostReason::kNoPermission},
    {ERROR_INVALID_PASSWORD, kDosAccessDenied, HostReason::kNetworkLogon},
    {ERROR_LOGON_FAILURE, kDosAccessDenied, HostReason::kNetworkLogon},
    {ERROR_SESSION_CREDENTIAL_CONFLICT, kDosAccessDenied, HostReason::kNetworkLogon},
    {ERROR_NETNAME_DELETED, kDosNetworkError, HostReason::kNetworkGone},
    {ERROR_UNEXP_NET_ERR, kDosNetworkError, HostReason::kNetworkGone},
    {ERROR_INVALID_DRIVE, kDosPathNotFound, HostReason::kFolderMissing},
    {ERROR_DIRECTORY, kDosPathNotFound, HostReason::kNotAFolder},
    {ERROR_INVALID_NAME, kDosPathNotFound, HostReason::kOther},
    {ERROR_FILENAME_EXCED_RANGE, kDosPathNotFound, HostReason::kPathTooLong},
    {ERROR_TOO_MANY_OPEN_FILES, kDosNoHandleLeft, HostReason::kNoHandles},
    {ERROR_ACCESS_DENIED, kDosAccessDenied, HostReason::kNoPermission},
    {ERROR_WRITE_PROTECT, kDosAccessDenied, HostReason::kReadOnly},
    {ERROR_SHARING_VIOLATION, kDosAccessDenied, HostReason::kHeldExclusively},
    {ERROR_INVALID_HANDLE, kDosInvalidHandle, HostReason::kNotOpen},
    {ERROR_NOT_ENOUGH_MEMORY, kDosNotEnoughMemory, HostReason::kOther},
    {ERROR_OUTOFMEMORY, kDosNotEnoughMemory, HostReason::kOther},
    {ERROR_LOCK_VIOLATION, kDosLockViolation, HostReason::kLocked},
    {ERROR_HANDLE_EOF, kDosShortRead, HostReason::kEndOfFile},
    {ERROR_HANDLE_DISK_FULL, kDosShortWrite, HostReason::kDiskFull},
    {ERROR_DISK_FULL, kDosShortWrite, HostReason::kDiskFull},
    {ERROR_BROKEN_PIPE, kDosWriteFault, HostReason::kReaderGone},
    {ERROR_NO_DATA, kDosWriteFault, HostReason::kReaderGone},
    // wine's word for the same.
    {ERROR_PIPE_NOT_CONNECTED, kDosWriteFault, HostReason::kReaderGone},
    {ERROR_NOT_READY, kDosDriveNotReady, HostReason::kDevice},
    {ERROR_CRC, kDosReadFault, HostReason::kDevice},
    {ERROR_GEN_FAILURE, kDosGeneralFailure, HostReason::kDevice},
};

}  // namespace

std::span<const SystemErrorMapping> SystemErrorTable() {
  return kTable;
}

std::string SystemErrorText(std::int32_t code) {
  if (code == 0) return "";
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words;
  if (length > 0 && text != nullptr) {
    words = Utf8OfUtf16(std::u16string(text, text + length));
    LocalFree(text);
  }
  // The system's text ends with its own line end.
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' '))
    words.pop_back();
  std::string said = "Windows error " + std::to_string(code);
  return words.empty() ? said : said + ": " + words;
}
