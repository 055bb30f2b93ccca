#include "post/post_settings.h"

namespace post {

std::string Cut(std::string_view text, size_t n) {
  return std::string(text.substr(0, text.size() < n ? text.size() : n));
}

}  // namespace post
