// How one step of a kivo run ended: done, refused with a message for the error
// report, or stopped by a failed file operation (a DOS error number and the
// file it concerns), which ends the run with the run-time error line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io_status.h"

namespace stats {

struct Outcome {
  enum Kind { kDone, kRefused, kIoError };
  Kind kind = kDone;
  std::string message;  // kRefused
  uint16_t code = 0;    // kIoError
  std::string file;     // kIoError

  static Outcome Done() { return Outcome(); }
  static Outcome Refused(std::string_view message) {
    Outcome o;
    o.kind = kRefused;
    o.message = std::string(message);
    return o;
  }
  static Outcome IoError(uint16_t code, std::string_view file) {
    Outcome o;
    o.kind = kIoError;
    o.code = code;
    o.file = std::string(file);
    return o;
  }
  // Done when status is ok, else the I/O error of that file.
  static Outcome From(const platform::IoStatus& status, std::string_view file) {
    return status.ok() ? Done() : IoError(status.code(), file);
  }
  bool done() const { return kind == kDone; }
};

}  // namespace stats
