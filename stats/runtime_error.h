// The one-line run-time error report with which kivo (and kivocfg) end when a
// file operation fails that the program does not check itself. The DOS error
// number is also the program's exit code.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace stats {

// "KIVO: run-time error 2 (File not found): kivo.ctl"
std::string RuntimeErrorLine(std::string_view program, uint16_t code, std::string_view file);

}  // namespace stats
