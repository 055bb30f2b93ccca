// kivoread --check: the consistency check of the area's format, read-only.
#pragma once
#include <string>

#include "reader/board_overview.h"
#include "reader/stored_facts.h"

namespace reader {

// Prints each problem with its file and offset, the leftovers a killed writer
// may leave as such, and a summary line. Returns 0 when the area is whole, 3
// when it is damaged, 1 when it cannot be read at all (also when a writer
// held the update byte through every attempt).
int CheckArea(const std::string& area_id, Format format, const TextOut& out);

}  // namespace reader
