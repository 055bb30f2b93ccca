// The one translation of errno into the DOS error numbers the system reports.
//
//   ENOENT 2 (3 when a directory of the path is missing), EMFILE/ENFILE 4,
//   ENOTDIR/ENAMETOOLONG/ELOOP 3, EACCES/EPERM/EROFS/EISDIR/EEXIST/ETXTBSY 5,
//   EBADF 6, ENOMEM 8, EXDEV 17, ENOSPC/EFBIG/EDQUOT and a short write 101,
//   a short read of a record 100,
//   a refused lock 33, locking not supported (EINVAL/EOPNOTSUPP/ENOSYS) 1.
//   Anything else: 160 (kDosOtherError), never 0.
#pragma once
#include <cstdint>

namespace platform {

constexpr uint16_t kDosInvalidFunction = 1;
constexpr uint16_t kDosFileNotFound = 2;
constexpr uint16_t kDosPathNotFound = 3;
constexpr uint16_t kDosTooManyOpenFiles = 4;
constexpr uint16_t kDosAccessDenied = 5;
constexpr uint16_t kDosInvalidHandle = 6;
constexpr uint16_t kDosNotEnoughMemory = 8;
constexpr uint16_t kDosNotSameDevice = 17;
constexpr uint16_t kDosLockViolation = 33;
constexpr uint16_t kDosDiskReadError = 100;
constexpr uint16_t kDosDiskWriteError = 101;
constexpr uint16_t kDosOtherError = 160;

// errno to DOS number. path_missing_dir tells that a directory of the path does
// not exist, which turns ENOENT into 3. Never returns 0.
uint16_t DosErrorFromErrno(int err, bool path_missing_dir = false);

// errno of a byte-range lock call to DOS: EAGAIN/EACCES 33; EINVAL, EOPNOTSUPP,
// ENOSYS 1 (locking not available here); else as DosErrorFromErrno.
uint16_t DosLockErrorFromErrno(int err);

// A short English text for a DOS number ("File not found"); never null.
const char* DosErrorText(uint16_t code);

}  // namespace platform
