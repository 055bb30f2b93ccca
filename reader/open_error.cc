/*
 * Puts a failed open into words, preferring the status to the code.
 */
#include "reader/open_error.h"

namespace reader {

std::string OpenErrorWords(const msgbase::Status& status, uint16_t code) {
  if (status.ok()) return "error " + std::to_string(code);
  return status.ToString();
}

}  // namespace reader
