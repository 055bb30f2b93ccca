// The message conventions a kivopost run adds on request (long options): the
// control lines other FidoNet software reads (MSGID, TZUTC, PID, CHRS), the
// character set of the text, and the tear and origin lines of echomail. None is
// on by default, and without them every message is written as before.
#pragma once
#include <string>

namespace post {

enum class TextCharset { kCp437, kUtf8 };

struct MessageOptions {
  bool msgid = false;
  bool tzutc = false;
  bool pid = false;
  bool chrs = false;
  bool keep_utf8 = false;
  TextCharset charset = TextCharset::kCp437;
  bool charset_refused = false;  // an unknown --charset: nothing is posted
  bool tearline = false;
  std::string tearline_text;  // empty: "---" alone
  bool origin = false;
  std::string origin_text;

  // The text is stored as UTF-8 (keep_utf8 takes effect only with UTF-8 input).
  bool StoresUtf8() const { return keep_utf8 && charset == TextCharset::kUtf8; }
};

}  // namespace post
