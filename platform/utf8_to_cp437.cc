/*
 * Walks the text one sequence or single byte at a time, with the sequence length serving both as
 * test and as step.
 */
#include "platform/utf8_to_cp437.h"

#include "platform/cp437_encoder.h"
#include "platform/utf8_sequence.h"

namespace platform {

bool IsMultiByteUtf8(std::string_view text) {
  bool multi = false;
  for (size_t at = 0; at < text.size();) {
    const size_t n = Utf8SequenceAt(text, at);
    if (n == 0) {
      // One high byte outside a valid sequence settles the answer, even after valid sequences were
      // seen.
      if (static_cast<unsigned char>(text[at]) >= 0x80) return false;
      ++at;
    } else {
      multi = true;
      at += n;
    }
  }
  return multi;
}

std::string Utf8ToCp437(std::string_view text, size_t* unmapped) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t n = Utf8SequenceAt(text, at);
    if (n == 0) {
      out.push_back(text[at++]);
      continue;
    }
    unsigned char byte = 0;
    if (Cp437FromUtf8Character(text.substr(at, n), &byte)) {
      out.push_back(static_cast<char>(byte));
    } else {
      out.push_back('?');
      // Adds to the caller's count, which is not reset here.
      if (unmapped != nullptr) ++*unmapped;
    }
    at += n;
  }
  return out;
}

}  // namespace platform
