// Status: the outcome of one operation of the message base layer. It carries the
// code, the format the code belongs to, and the file it concerns, so that 100
// from a Squish area (its index file did not open) and 100 from a JAM area (a
// DOS read error) are told apart. A code of 0 is success.
//
// Which table a code is read in:
//   kDos      a DOS error number of a file operation (platform/dos_error.h),
//             the same for every format: 2 file not found, 5 access denied,
//             33 a lock held by another program, 101 a write that did not fit.
//   kHudson, kJam, kSquish, kFido, kEzycom
//             a number the format defines for its own failures (5 for a lock
//             that could not be had, 1003 for a damaged Squish area, ...).
//   kShared   the codes of the shared file operations (8888, 10).
// docs/status-codes.md lists every code of every table.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace msgbase {

enum class CodeTable : uint8_t { kDos, kShared, kHudson, kJam, kSquish, kFido, kEzycom };

// "dos", "hudson", "jam", "squish", "fido", "ezycom", "shared".
const char* CodeTableName(CodeTable table);
// The meaning of a code in its table, in lower case ("access denied"); a code a
// format does not define is read as a DOS number; never null.
const char* CodeMeaning(CodeTable table, uint16_t code);

class Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  Status(uint16_t code, CodeTable table, std::string file)
      : code_(code), table_(table), file_(std::move(file)) {}

  bool ok() const { return code_ == 0; }
  // True when ok, as std::expected answers: `if (!SeekChecked(f, 0)) ...`.
  explicit operator bool() const { return ok(); }
  uint16_t code() const { return code_; }
  CodeTable table() const { return table_; }
  // The file the code concerns, as the format named it; may be empty.
  const std::string& file() const { return file_; }
  const char* meaning() const { return CodeMeaning(table_, code_); }
  // A code from another program's lock, not a failure of this one.
  bool busy() const { return table_ == CodeTable::kDos && code_ == 33; }
  // A 5 of a file operation that another program's hold on the file (a
  // deny-write open it keeps) gave through every attempt: busy too, where the
  // format's code is 5.
  bool held() const { return held_; }
  Status Held() && {
    held_ = true;
    return std::move(*this);
  }

  // "error 5 (access denied): /var/spool/ftn/jam/local.jhr"; without a file the
  // ": file" part is left out.
  std::string ToString() const;

 private:
  uint16_t code_ = 0;
  CodeTable table_ = CodeTable::kDos;
  bool held_ = false;
  std::string file_;
};

}  // namespace msgbase
