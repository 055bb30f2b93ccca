// Where kivoread's lines go: one call per line, without the line end.
#pragma once
#include <functional>
#include <string_view>

namespace reader {

using LineOut = std::function<void(std::string_view)>;

}  // namespace reader
