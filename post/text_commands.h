// The % command lines of a text file: "%" and a letter (either case) at the start
// of a line change the run's settings instead of reaching the message. Inside a
// text %O sets the destination and %D the origin, the reverse of -O and -D.
#pragma once
#include <string_view>

#include "post/post_settings.h"

namespace post {

// Carries out the line when it is a command and returns true; a line that is no
// command (no "%", "%" alone, an unknown letter) returns false and is text.
bool ApplyTextCommand(std::string_view line, PostSettings& settings);

}  // namespace post
