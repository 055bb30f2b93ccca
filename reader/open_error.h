// The words for a code OpenArea returned, with the code itself.
#pragma once
#include <cstdint>
#include <string>

#include "reader/stored_facts.h"

namespace reader {

// "access denied (error 5)": what the code means for the area's format.
std::string OpenErrorWords(Format format, uint16_t code);

}  // namespace reader
