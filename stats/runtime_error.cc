/*
 * Joins the program name, code, DOS error text and file name into one string, without a line end
 * and without printing it.
 */
#include "stats/runtime_error.h"

#include "platform/dos_error.h"

namespace stats {

std::string RuntimeErrorLine(std::string_view program, uint16_t code, std::string_view file) {
  std::string line(program);
  line += ": run-time error ";
  line += std::to_string(code);
  line += " (";
  line += platform::DosErrorText(code);
  line += "): ";
  line += file;
  return line;
}

}  // namespace stats
