// What the long options add to one message. Text lines pass through here on their
// way into the message, converted from UTF-8 when the text is in UTF-8, and are
// looked at for what the text already holds (an MSGID, a CHRS line, a tear line
// or origin line at its end), so that nothing is added twice. After the text,
// with the settings in force at the end of the file, come the control lines
// (MSGID, TZUTC, PID, CHRS) and, for echomail, the tear and origin lines.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "msgbase/msg_base.h"
#include "post/post_settings.h"

namespace post {

inline constexpr const char kPidLine[] = "\x01" "PID: KIVOPOST 1.0";
constexpr size_t kOriginLineMax = 79;

class MessageAdditions {
 public:
  explicit MessageAdditions(const MessageOptions& options) : options_(options) {}

  // A line of the text (a ^A line or any other) as it goes into the message.
  std::string TextLine(std::string_view line);

  // A name or subject as it goes into a header field of room characters.
  std::string HeaderText(std::string_view text, size_t room);

  // The control lines, then the tear and origin lines, into base.
  void AppendAfterText(msgbase::MsgBase& base, const PostSettings& settings);

  // The note on stderr when characters had no code page 437 form.
  void ReportUnmapped() const;

 private:
  std::string Converted(std::string_view text);
  void AppendEchoLines(msgbase::MsgBase& base, const PostSettings& settings);

  const MessageOptions& options_;
  size_t unmapped_ = 0;
  bool has_msgid_ = false;
  bool has_tzutc_ = false;
  bool has_pid_ = false;
  bool has_chrs_ = false;
  bool has_origin_ = false;
  bool ends_with_tearline_ = false;
  bool ends_with_origin_ = false;
};

// The header rooms of the area's format (names, subject), so that a UTF-8 text
// is cut at a character before the format cuts it.
size_t NameRoomOf(std::string_view area);
size_t SubjectRoomOf(std::string_view area);

// " * Origin: TEXT (ADDRESS)", TEXT cut so that the line keeps to 79 characters
// with the address whole.
std::string OriginLine(std::string_view text, const msgbase::NetAddress& address, bool utf8);

// "TZUTC: hhmm" or "TZUTC: -hhmm" of an offset in minutes east of UTC, ^A first.
std::string TzutcLine(int offset_minutes);

}  // namespace post
