// The result of every file operation of the platform layer: 0 for success or one
// of the DOS error numbers the rest of the system speaks of (see dos_error.h).
#pragma once
#include <cstdint>

namespace platform {

class IoStatus {
 public:
  IoStatus() = default;
  static IoStatus Ok() { return IoStatus(); }
  // A failure with a DOS error number. sharing_conflict marks error 5 that comes
  // from another program's hold on the file (the emulated deny-write open): only
  // that kind of 5 goes away by waiting.
  static IoStatus Dos(uint16_t code, bool sharing_conflict = false) {
    IoStatus s;
    s.code_ = code;
    s.sharing_conflict_ = sharing_conflict;
    return s;
  }
  bool ok() const { return code_ == 0; }
  uint16_t code() const { return code_; }
  bool sharing_conflict() const { return sharing_conflict_; }

 private:
  uint16_t code_ = 0;
  bool sharing_conflict_ = false;
};

}  // namespace platform
