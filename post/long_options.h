// kivopost's long options: a parameter that starts with two hyphens and a letter,
// "--name" or "--name=value", anywhere on the command line. They switch on the
// message conventions of message_options.h. KIVOPOST_OPTIONS holds more of them,
// split at blanks, taken before the command line's (this is how kivo /POST,
// whose posting line comes from kivo.cfg, passes them on). An unknown long
// option is reported like an unknown option letter and the run goes on.
#pragma once
#include <string_view>

#include "post/post_settings.h"

namespace post {

// "--" and a letter: a long option. "--" alone and "--1" are not.
bool IsLongOption(std::string_view param);

// Applies one long option; complaints go to out.
void ApplyLongOption(std::string_view param, PostSettings& settings, const LineOut& out);

// The long options of KIVOPOST_OPTIONS, when it is set.
void ApplyEnvironmentOptions(PostSettings& settings, const LineOut& out);

}  // namespace post
