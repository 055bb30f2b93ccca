// Environment variables.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// True and *value filled when the variable is set (an empty value counts as set).
bool GetEnvironment(std::string_view name, std::string* value);

}  // namespace platform
