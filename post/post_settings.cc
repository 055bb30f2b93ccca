/*
 * Leaves the cutting to msgbase::CutText, so both namespaces share one rule.
 */
#include "post/post_settings.h"

#include "msgbase/text_date.h"

namespace post {

std::string Cut(std::string_view text, size_t n) { return msgbase::CutText(text, n); }

}  // namespace post
