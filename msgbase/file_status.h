// FileStatusKeeper: the status of the last shared file operation of one owner
// (a message area, a buffered file). The operations of msgbase/shared_file.h
// return their Status and keep nothing; an owner passes each through Check,
// which keeps it and answers whether it was ok, and LastFileError answers from
// it: the code of the last checked open, read or write, 0 after success, as
// the formats read it after a failed call. Lock calls go through CheckLock and
// are kept apart, so that a lock another program holds is told from a failed
// read. An owner made to report to another (Forward) checks each status there
// too, so that an area sees the failures of the files it works through.
#pragma once
#include <cstdint>
#include <utility>

#include "msgbase/status.h"

namespace msgbase {

class FileStatusKeeper {
 public:
  // Keeps status as the last operation's; true when it was ok.
  bool Check(Status status);
  // Check for the operations that answer a code (ReadRecordAt, WriteRecordAt,
  // ExtendFile): keeps the status, answers its code.
  uint16_t CheckCode(Status status) {
    const uint16_t code = status.code();
    Check(std::move(status));
    return code;
  }
  // A lock call (LockRegion, UnlockRegion, LockRegionRetry); answers its DOS
  // code, 0 when it was ok.
  uint16_t CheckLock(Status status);

  uint16_t LastFileError() const { return last_file_.code(); }
  // LastFileError, or fallback when the last checked operation left none.
  uint16_t LastFileErrorOr(uint16_t fallback) const;
  const Status& LastFileStatus() const { return last_file_; }
  // Sets the code of the last operation; a code other than 0 keeps the file of
  // the last failure of that code, else of the last status.
  void SetLastFileError(uint16_t code);

  // Every checked operation and lock call is numbered. OperationMark is the
  // number of the last one; the failure and the lock call after a mark are
  // what an operation that began there is settled against.
  uint64_t OperationMark() const { return operations_; }
  bool FileFailureSince(uint64_t mark) const { return failure_at_ > mark; }
  bool LockStatusSince(uint64_t mark) const { return lock_at_ > mark; }
  const Status& LastFileFailure() const { return file_failure_; }
  const Status& LastLockStatus() const { return lock_status_; }

  // Every status checked here is checked in *to as well (nullptr: nowhere).
  void Forward(FileStatusKeeper* to) { forward_ = to; }

 private:
  Status last_file_;     // the last checked file operation
  Status file_failure_;  // the last of them that failed
  Status lock_status_;   // the last lock call
  uint64_t operations_ = 0;
  uint64_t failure_at_ = 0;
  uint64_t lock_at_ = 0;
  FileStatusKeeper* forward_ = nullptr;
};

}  // namespace msgbase
