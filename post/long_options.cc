/*
 * Takes "--name=value" words from the command line or from KIVOPOST_OPTIONS and stores them in
 * settings.message. ApplyLongOption splits the word, Apply matches the name exactly, case
 * included, and a false from Apply becomes the invalid-parameter line. A later option replaces an
 * earlier text or charset, but no flag is switched off again.
 */
#include "post/long_options.h"

#include <string>

#include "platform/environment.h"
#include "post/command_line.h"
#include "post/utf8_text.h"

namespace post {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A flag option takes no value: "--msgid=x" is no option.
bool Flag(bool has_value, bool* flag) {
  if (has_value) return false;
  *flag = true;
  return true;
}

bool Apply(std::string_view name, bool has_value, std::string_view value, MessageOptions& m,
           const LineOut& out) {
  if (name == "msgid") return Flag(has_value, &m.msgid);
  if (name == "tzutc") return Flag(has_value, &m.tzutc);
  if (name == "pid") return Flag(has_value, &m.pid);
  if (name == "chrs") return Flag(has_value, &m.chrs);
  if (name == "keep-utf8") return Flag(has_value, &m.keep_utf8);
  if (name == "charset") {
    if (!ParseCharsetName(value, &m.charset)) {
      out("Invalid charset: " + std::string(value) + " (accepted: " + kCharsetNames +
          "); nothing is posted");
      // Stays set even if a valid --charset follows; RunPost then returns before it looks for
      // files.
      m.charset_refused = true;
    }
    return true;
  }
  if (name == "tearline") {
    m.tearline = true;
    // Without a value the text becomes empty, which also drops the text of an earlier --tearline.
    m.tearline_text = Cut(value, kMaxSubject);
    return true;
  }
  if (name == "origin") {
    // "--origin" alone is rejected, while "--origin=" is accepted with an empty text.
    if (!has_value) return false;
    m.origin = true;
    m.origin_text = Cut(value, kMaxMask);
    return true;
  }
  return false;
}

}  // namespace

bool IsLongOption(std::string_view param) {
  return param.size() >= 3 && param[0] == '-' && param[1] == '-' && IsLetter(param[2]);
}

void ApplyLongOption(std::string_view param, PostSettings& settings, const LineOut& out) {
  std::string_view body = param.substr(2);
  const size_t eq = body.find('=');
  const bool has_value = eq != std::string_view::npos;
  // Only the first "=" splits: "--origin=a=b" has the value "a=b". Without one, eq is npos and
  // substr takes the whole body.
  std::string_view name = body.substr(0, eq);
  std::string_view value = has_value ? body.substr(eq + 1) : std::string_view();
  if (!Apply(name, has_value, value, settings.message, out)) {
    out(std::string(kInvalidParam) + std::string(param));
  }
}

void ApplyEnvironmentOptions(PostSettings& settings, const LineOut& out) {
  std::string text;
  if (!platform::GetEnvironment("KIVOPOST_OPTIONS", &text)) return;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    // Blanks at the end of the text leave end equal to at, so there is no word to apply.
    if (end > at) {
      std::string_view word(text.data() + at, end - at);
      if (IsLongOption(word)) {
        ApplyLongOption(word, settings, out);
      } else {
        out(std::string(kInvalidParam) + std::string(word));  // only long options belong here
      }
    }
    at = end;
  }
}

}  // namespace post
