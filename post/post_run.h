// One run of kivopost: the options, then one message per file of the mask, in
// the order of the file finder (names sorted ignoring case). The run always ends
// with exit code 0; every outcome is a screen line, and every failure also a
// line for errors (standard error).
#pragma once
#include <string>
#include <vector>

#include "post/post_settings.h"
#include "post/post_text_file.h"

namespace post {

int RunPost(const std::vector<std::string>& args, const LineOut& out,
            const AreaOpener& open_area = msgbase::OpenMessageArea, const LineOut& errors = {});

}  // namespace post
