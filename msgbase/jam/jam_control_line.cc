#include "msgbase/jam/jam_control_line.h"

#include "msgbase/jam/jam_records.h"
#include "msgbase/text_date.h"

namespace msgbase {

namespace {

// The value of a keyword line: from position `from` (0-based) on, leading
// colons removed, blanks removed at both ends, cut to `max` characters.
std::string KeywordValue(std::string_view line, size_t from, size_t max) {
  std::string_view rest = from < line.size() ? line.substr(from) : std::string_view();
  std::string value = StripBoth(StripLeading(rest, ':'), ' ');
  if (value.size() > max) value.resize(max);
  return value;
}

bool StartsWith(std::string_view line, std::string_view keyword) {
  return line.substr(0, keyword.size()) == keyword;
}

}  // namespace

JamControlSubfield ConvertControlLine(std::string_view line) {
  if (!line.empty() && line[0] == '\x01') line.remove_prefix(1);
  JamControlSubfield out;
  constexpr size_t kNoCut = std::string::npos;
  if (StartsWith(line, "PID")) {
    out.id = kJamSfPid;
    out.data = KeywordValue(line, 3, 40);
  } else if (StartsWith(line, "MSGID")) {
    out.id = kJamSfMsgId;
    out.data = KeywordValue(line, 5, 100);
  } else if (StartsWith(line, "INTL") || StartsWith(line, "TOPT") || StartsWith(line, "FMPT")) {
    out.dropped = true;
  } else if (StartsWith(line, "REPLY")) {
    // The value starts after "REPLY: ", the keyword, its colon and one blank.
    out.id = kJamSfReplyId;
    out.data = KeywordValue(line, 7, 100);
  } else if (StartsWith(line, "PATH")) {
    out.id = kJamSfPath;
    out.data = KeywordValue(line, 4, kNoCut);
  } else {
    out.id = kJamSfControlLine;
    out.data = StripBoth(line, ' ');
  }
  return out;
}

}  // namespace msgbase
