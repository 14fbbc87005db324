// The host-error to DOS-number table of the host layer.
#include "host/doserror.h"

#include <cerrno>

namespace {

struct ErrnoMapping {
  int error;
  std::uint16_t result;
};

// Host errors and the DOS numbers they stand for. A full disk is a short write
// because that is what DOS reports when a write runs out of space. A read-only
// file system refuses a read/write open the way a DOS sharing conflict does
// (access denied), not as a write-protected diskette: the caller's remedy is the
// same as for a file it may not change. Device faults land in the critical-error
// range, as DOS reports them when no critical-error prompt is wanted.
constexpr ErrnoMapping kErrnoTable[] = {
    {ENOENT, kDosFileNotFound},     {ENOTDIR, kDosPathNotFound}, {ENAMETOOLONG, kDosPathNotFound},
    {ELOOP, kDosPathNotFound},      {EMFILE, kDosNoHandleLeft},  {ENFILE, kDosNoHandleLeft},
    {EACCES, kDosAccessDenied},     {EPERM, kDosAccessDenied},   {EROFS, kDosAccessDenied},
    {EISDIR, kDosAccessDenied},     {ETXTBSY, kDosAccessDenied}, {EBADF, kDosInvalidHandle},
    {ENOMEM, kDosNotEnoughMemory},  {EAGAIN, kDosLockViolation}, {EDEADLK, kDosLockViolation},
    {EEXIST, kDosFileExists},       {ENOSPC, kDosShortWrite},    {EDQUOT, kDosShortWrite},
    {EFBIG, kDosShortWrite},        {ENXIO, kDosDriveNotReady},  {ENODEV, kDosDriveNotReady},
    {ENOMEDIUM, kDosDriveNotReady}, {EPIPE, kDosWriteFault},     {EIO, kDosGeneralFailure},
};

}  // namespace

std::uint16_t DosResultFromErrno(int error) {
  for (const ErrnoMapping& mapping : kErrnoTable) {
    if (mapping.error == error) return mapping.result;
  }
  return kDosGeneralFailure;
}

const char* DosResultText(std::uint16_t result) {
  switch (result) {
    case kDosOk:
      return "no error";
    case kDosFileNotFound:
      return "file not found";
    case kDosPathNotFound:
      return "path not found";
    case kDosNoHandleLeft:
      return "no file handle left";
    case kDosAccessDenied:
      return "access denied";
    case kDosInvalidHandle:
      return "invalid handle";
    case kDosNotEnoughMemory:
      return "not enough memory";
    case kDosInvalidData:
      return "invalid data";
    case kDosLockViolation:
      return "lock violation";
    case kDosFileExists:
      return "file exists";
    case kDosShortRead:
      return "read past end of file";
    case kDosShortWrite:
      return "disk full";
    case kDosWriteProtected:
      return "write protected";
    case kDosDriveNotReady:
      return "drive not ready";
    case kDosWriteFault:
      return "write fault";
    case kDosReadFault:
      return "read fault";
    case kDosGeneralFailure:
      return "general failure";
    default:
      return "I/O error";
  }
}
