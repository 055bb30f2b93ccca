// kivopost's notes on standard error: what a requested message convention could
// not do (a time-based MSGID serial, characters without a code page 437 form, a
// tear line left out of a netmail). The screen lines of the run stay on standard
// output as they are.
#pragma once
#include <string_view>

#include "post/post_settings.h"

namespace post {

// One line to standard error, "kivopost: " in front.
void Diagnose(std::string_view line);

// Tests catch the lines (without the prefix); an empty function restores stderr.
void SetDiagnosticsForTesting(LineOut sink);

}  // namespace post
