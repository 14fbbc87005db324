// The errno to DOS-number table of the POSIX host layer.
#include <cerrno>

#include "host/doserror.h"

namespace {

// Host errors and the DOS numbers they stand for. A full disk is a short write
// because that is what DOS reports when a write runs out of space. A read-only
// file system refuses a read/write open the way a DOS sharing conflict does
// (access denied), not as a write-protected diskette: the caller's remedy is the
// same as for a file it may not change. Device faults land in the critical-error
// range, as DOS reports them when no critical-error prompt is wanted.
constexpr SystemErrorMapping kTable[] = {
    {EINTR, kDosGeneralFailure, HostReason::kInterrupted},
    {ENOENT, kDosFileNotFound, HostReason::kFileMissing},
    {ENOTDIR, kDosPathNotFound, HostReason::kNotAFolder},
    {ENAMETOOLONG, kDosPathNotFound, HostReason::kPathTooLong},
    {ELOOP, kDosPathNotFound, HostReason::kOther},
    {EMFILE, kDosNoHandleLeft, HostReason::kNoHandles},
    {ENFILE, kDosNoHandleLeft, HostReason::kNoHandles},
    {EACCES, kDosAccessDenied, HostReason::kNoPermission},
    {EPERM, kDosAccessDenied, HostReason::kNoPermission},
    {EROFS, kDosAccessDenied, HostReason::kReadOnly},
    {EISDIR, kDosAccessDenied, HostReason::kNotOrdinaryFile},
    {ETXTBSY, kDosAccessDenied, HostReason::kHeldExclusively},
    {EBADF, kDosInvalidHandle, HostReason::kNotOpen},
    {ENOMEM, kDosNotEnoughMemory, HostReason::kOther},
    {EAGAIN, kDosLockViolation, HostReason::kLocked},
    {EDEADLK, kDosLockViolation, HostReason::kLocked},
    {ENOSPC, kDosShortWrite, HostReason::kDiskFull},
    {EDQUOT, kDosShortWrite, HostReason::kDiskFull},
    {EFBIG, kDosShortWrite, HostReason::kDiskFull},
    {ENXIO, kDosDriveNotReady, HostReason::kDevice},
    {ENODEV, kDosDriveNotReady, HostReason::kDevice},
    {ENOMEDIUM, kDosDriveNotReady, HostReason::kDevice},
    {EPIPE, kDosWriteFault, HostReason::kReaderGone},
    {EIO, kDosGeneralFailure, HostReason::kDevice},
};

}  // namespace

std::span<const SystemErrorMapping> SystemErrorTable() {
  return kTable;
}

// errno values say nothing a DOS number and its cause do not.
std::string SystemErrorText(std::int32_t) {
  return "";
}
