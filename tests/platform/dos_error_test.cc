/*
 * Pins the mapping from errno values to DOS error numbers, and from those numbers to message
 * texts. File calls and lock calls have separate mappings, since one errno can need two answers:
 * EACCES gives 5 for a file call but 33 for a lock. Fixed tables check chosen values, then a sweep
 * over a range of errno values checks that none of them comes out as success.
 */
#include "platform/dos_error.h"

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

struct ErrnoCase {
  int err;
  // Turns ENOENT from 2 into 3, while EEXIST stays 5 either way.
  bool missing_dir;
  uint16_t dos;
};

TEST(DosErrorTest, ErrnoTable) {
  const ErrnoCase cases[] = {
      {ENOENT, false, 2},  {ENOENT, true, 3},   {ENOTDIR, false, 3}, {ENAMETOOLONG, false, 3},
      {ELOOP, false, 3},   {EMFILE, false, 4},  {ENFILE, false, 4},  {EACCES, false, 5},
      {EPERM, false, 5},   {EROFS, false, 5},   {EISDIR, false, 5},  {EEXIST, false, 5},
      {ETXTBSY, false, 5}, {EBADF, false, 6},   {ENOMEM, false, 8},  {EXDEV, false, 17},
      {ENOSPC, false, 101}, {EFBIG, false, 101}, {EDQUOT, false, 101}, {EIO, false, 160},
      {EINVAL, false, 160}, {EAGAIN, false, 160}, {0, false, 160},   {EEXIST, true, 5},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(platform::DosErrorFromErrno(c.err, c.missing_dir), c.dos)
        << "errno " << c.err << " (" << std::strerror(c.err) << ") missing_dir " << c.missing_dir;
  }
}

TEST(DosErrorTest, LockErrnoTable) {
  const std::pair<int, uint16_t> cases[] = {
      {EAGAIN, 33}, {EACCES, 33}, {EINVAL, 1}, {EOPNOTSUPP, 1}, {ENOSYS, 1},
      {EBADF, 6},   {ENOLCK, 160}, {EINTR, 160},
  };
  for (const auto& [err, dos] : cases) {
    EXPECT_EQ(platform::DosLockErrorFromErrno(err), dos) << "errno " << err;
  }
}

TEST(DosErrorTest, NoErrnoMapsToSuccessAndEveryNumberHasAText) {
  // Starts at 0, so a failure that left errno at zero still yields an error (160 in the table
  // above).
  for (int err = 0; err < 200; ++err) {
    EXPECT_NE(platform::DosErrorFromErrno(err), 0) << err;
    EXPECT_NE(platform::DosErrorFromErrno(err, true), 0) << err;
    EXPECT_NE(platform::DosLockErrorFromErrno(err), 0) << err;
    const uint16_t code = platform::DosErrorFromErrno(err);
    ASSERT_NE(platform::DosErrorText(code), nullptr);
    EXPECT_STRNE(platform::DosErrorText(code), "Unknown error") << code;
  }
  EXPECT_STREQ(platform::DosErrorText(2), "File not found");
  EXPECT_STREQ(platform::DosErrorText(33), "Lock violation");
  EXPECT_STREQ(platform::DosErrorText(101), "Disk write error");
  // The wording for this number is left open; the result just has to be non-null.
  ASSERT_NE(platform::DosErrorText(12345), nullptr);
}

}  // namespace
