// -h, --help and --version of kivopost, answered before anything else is done.
// Only as the first parameter: elsewhere "-h..." keeps its meaning of an
// unknown option letter.
#pragma once
#include <string>
#include <vector>

#include "post/post_settings.h"

namespace post {

// True when the first parameter asked for help or the version and the answer
// was written; the run then ends with exit code 0.
bool AnswerHelpOrVersion(const std::vector<std::string>& args, const LineOut& out);

}  // namespace post
