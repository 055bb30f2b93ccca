// The set of message numbers that exist in a *.msg directory: one bit per number
// in 4001 bytes (bit k of byte j stands for 8*j + k, numbers 0 to 32007), built by
// one read of the directory's names. No file is opened or stat'ed for the scan.
//
// A name counts when it is a decimal number from 1 to 31999 without leading
// zeros, a dot and "msg" in any case ("8.msg", "27.MSG", "3.Msg"). Anything else
// is ignored: 0.msg, 32000.msg, 012.msg, abc.msg, 12.txt, 1.2.msg, directories.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace msgbase {

constexpr uint32_t kFidoHighestScanned = 31999;  // the scan counts 1..31999
constexpr uint32_t kFidoHighestWritten = 32000;  // a save may still make 32000
constexpr size_t kFidoNumberMapBytes = 4001;

// The number that a directory entry names, or 0 when it names no message.
uint32_t FidoMessageNumberFromName(std::string_view name);

class FidoNumberMap {
 public:
  // Allocates the map (std::nothrow); ok() tells whether that worked.
  FidoNumberMap();
  bool ok() const { return bits_ != nullptr; }

  void Clear();
  // Numbers outside the map are never set and never found.
  void Set(uint32_t n);
  void Reset(uint32_t n);
  bool Has(uint32_t n) const;
  // Highest number set, 0 when none.
  uint32_t Highest() const;
  uint32_t Count() const;

  // Clears the map and fills it from the names in dir. The directory's DOS error
  // when it cannot be read (the map is then empty).
  uint16_t Scan(std::string_view dir);

 private:
  std::unique_ptr<uint8_t[]> bits_;
};

}  // namespace msgbase
