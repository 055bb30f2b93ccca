// The one place where errno becomes a DOS error number.
#include "platform/dos_error.h"

#include <cerrno>

namespace platform {

uint16_t DosErrorFromErrno(int err, bool path_missing_dir) {
  switch (err) {
    case ENOENT:
      // Only ENOENT looks at path_missing_dir: errno alone cannot tell a missing file from a
      // missing directory, so the caller must have found out.
      return path_missing_dir ? kDosPathNotFound : kDosFileNotFound;
    case ENOTDIR:       // a component of the path is a file, not a directory
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
      // EEXIST gives 5 here, the same code File::CreateExclusive returns itself when its lookup
      // finds the name.
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosNotEnoughMemory;
    case EXDEV:
      return kDosNotSameDevice;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDosDiskWriteError;
    default:
      // An err of 0 also lands here and gives 160, so a failure never reads as success.
      return kDosOtherError;
  }
}

uint16_t DosLockErrorFromErrno(int err) {
  switch (err) {
    case EAGAIN:
    case EACCES:
      // These must be caught before the general table, which would turn EACCES into 5 and EAGAIN
      // into 160; File::Open reports a sharing conflict only on 33.
      return kDosLockViolation;
    case EINVAL:
    case EOPNOTSUPP:
    case ENOSYS:
      // File::Open keeps the file open without a lock on this code, so an errno added here no
      // longer fails a deny-write open.
      return kDosInvalidFunction;
    default:
      return DosErrorFromErrno(err);
  }
}

const char* DosErrorText(uint16_t code) {
  switch (code) {
    case 0: return "No error";
    case kDosInvalidFunction: return "Invalid function";
    case kDosFileNotFound: return "File not found";
    case kDosPathNotFound: return "Path not found";
    case kDosTooManyOpenFiles: return "Too many open files";
    case kDosAccessDenied: return "File access denied";
    case kDosInvalidHandle: return "Invalid file handle";
    case kDosNotEnoughMemory: return "Not enough memory";
    case kDosNotSameDevice: return "Not same device";
    case kDosLockViolation: return "Lock violation";
    case kDosDiskReadError: return "Disk read error";
    case kDosDiskWriteError: return "Disk write error";
    case kDosOtherError: return "Operating system error";
    // The texts are string literals: callers may keep the pointer and must not free it.
    default: return "Unknown error";
  }
}

}  // namespace platform
