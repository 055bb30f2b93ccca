// The words for a code OpenArea returned: its meaning from the code table of
// its format (or of DOS), and the file it concerns.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/status.h"

namespace reader {

// "error 5 (access denied): /var/spool/ftn/jam/local.jhr". A status that is
// ok (an area that never set one) gives the bare code.
std::string OpenErrorWords(const msgbase::Status& status, uint16_t code);

}  // namespace reader
