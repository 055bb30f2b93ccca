/*
 * Reads environment variables through getenv, copying the name because a string_view may lack a
 * terminating null.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace platform {

bool GetEnvironment(std::string_view name, std::string* value) {
  std::string key(name);
  const char* v = std::getenv(key.c_str());
  if (v == nullptr) return false;
  if (value) *value = v;
  return true;
}

}  // namespace platform
