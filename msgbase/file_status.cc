/*
 * Numbers file operations and lock calls in one running count, handing each status to the forward
 * keeper first, if one is set. A success replaces the last status but leaves the last failure
 * standing.
 */
#include "msgbase/file_status.h"

#include <string>

namespace msgbase {

bool FileStatusKeeper::Check(Status status) {
  if (forward_) forward_->Check(status);
  ++operations_;
  const bool ok = status.ok();
  if (!ok) {
    file_failure_ = status;
    // A failure numbered 5 counts as after mark 4, but not after mark 5.
    failure_at_ = operations_;
  }
  last_file_ = std::move(status);
  return ok;
}

uint16_t FileStatusKeeper::CheckLock(Status status) {
  if (forward_) forward_->CheckLock(status);
  lock_at_ = ++operations_;
  lock_status_ = std::move(status);
  return lock_status_.code();
}

uint16_t FileStatusKeeper::LastFileErrorOr(uint16_t fallback) const {
  const uint16_t code = LastFileError();
  return code != 0 ? code : fallback;
}

void FileStatusKeeper::SetLastFileError(uint16_t code) {
  if (code == 0) {
    Check(Status());
  } else {
    // The file of the failure that gave the code, when one did.
    const std::string& file =
        file_failure_.code() == code ? file_failure_.file() : last_file_.file();
    Check(Status(code, CodeTable::kDos, std::string(file)));
  }
}

}  // namespace msgbase
