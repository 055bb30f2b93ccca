/*
 * Follows one message from its first text to its closing lines. TextLine converts each line and
 * records in the flags what it saw; AppendAfterText decides by those flags, so it must come after
 * the last TextLine. ReportUnmapped belongs at the very end, because header texts, text lines and
 * echo lines all go through Converted. The flags are not reset, so each message needs its own
 * object.
 */
#include "post/message_additions.h"

#include <cstdio>

#include "msgbase/text_date.h"
#include "platform/utc_time.h"
#include "platform/utf8_to_cp437.h"
#include "post/diagnostics.h"
#include "post/msgid_serial.h"
#include "post/post_text_file.h"
#include "post/utf8_text.h"

namespace post {

namespace {

// substr stops at the end of s, so a text shorter than p just compares unequal.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool IsTearLine(std::string_view s) { return s == "---" || StartsWith(s, "--- "); }
bool IsOriginLine(std::string_view s) { return StartsWith(s, " * Origin:"); }

char AreaLetter(std::string_view area) {
  return area.empty() ? '\0' : msgbase::UpperText(area.substr(0, 1))[0];
}

std::string SerialText(uint32_t serial) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(serial));
  return text;
}

}  // namespace

size_t NameRoomOf(std::string_view area) { return AreaLetter(area) == 'J' ? 65 : 35; }

size_t SubjectRoomOf(std::string_view area) {
  switch (AreaLetter(area)) {
    case 'J': return 100;
    case 'F': return 71;
    default: return 72;
  }
}

std::string OriginLine(std::string_view text, const msgbase::NetAddress& address, bool utf8) {
  const std::string head = " * Origin: ";
  const std::string tail = " (" + msgbase::FormatNetAddress(address) + ")";
  // head has 11 characters; with a 7-character address tail has 10, which leaves 58 for the text.
  // The test keeps the unsigned subtraction from wrapping when a long address uses up the line.
  const size_t room = head.size() + tail.size() < kOriginLineMax
                          ? kOriginLineMax - head.size() - tail.size()
                          : 0;
  const std::string body = utf8 ? CutAtCharacter(text, room) : Cut(text, room);
  return head + body + tail;
}

std::string TzutcLine(int offset_minutes) {
  // The sign is set apart before the division, or -30 would lose it: -30 gives "-0030", -210 gives
  // "-0330" and 120 gives "0200".
  const bool west = offset_minutes < 0;
  const int m = west ? -offset_minutes : offset_minutes;
  char text[16];
  std::snprintf(text, sizeof text, "%s%02d%02d", west ? "-" : "", m / 60 % 100, m % 60);
  return std::string("\x01" "TZUTC: ") + text;
}

std::string MessageAdditions::Converted(std::string_view text) {
  if (options_.charset != TextCharset::kUtf8 || options_.keep_utf8) return std::string(text);
  return platform::Utf8ToCp437(text, &unmapped_);
}

std::string MessageAdditions::TextLine(std::string_view raw) {
  std::string line = Converted(raw);
  if (!line.empty() && line[0] == '\x01') {
    std::string_view kludge = std::string_view(line).substr(1);
    has_msgid_ = has_msgid_ || StartsWith(kludge, "MSGID");
    has_tzutc_ = has_tzutc_ || StartsWith(kludge, "TZUTC");
    has_pid_ = has_pid_ || StartsWith(kludge, "PID");
    has_chrs_ = has_chrs_ || StartsWith(kludge, "CHRS") || StartsWith(kludge, "CHARSET");
  } else if (!line.empty()) {
    // Overwritten by each line that is neither empty nor a ^A line, so in the end both describe
    // the last such line, and blank lines after a tear line do not matter. has_origin_ instead
    // stays set once an origin line was seen anywhere.
    ends_with_tearline_ = IsTearLine(line);
    ends_with_origin_ = IsOriginLine(line);
    has_origin_ = has_origin_ || ends_with_origin_;
  }
  return line;
}

std::string MessageAdditions::HeaderText(std::string_view text, size_t room) {
  // Only text stored as UTF-8 is cut here; otherwise room is unused and the text comes back at
  // full length.
  if (options_.StoresUtf8()) return CutAtCharacter(text, room);
  return Converted(text);
}

void MessageAdditions::AppendAfterText(msgbase::MsgBase& base, const PostSettings& s) {
  if (options_.msgid && !has_msgid_) {
    // The point is not looked at. No serial is taken in this case, so the state file is left
    // alone.
    if (s.orig.zone == 0 && s.orig.net == 0 && s.orig.node == 0) {
      Diagnose("--msgid: the origin address is 0:0/0, no MSGID is added");
    } else {
      base.AppendControlLine("\x01" "MSGID: " + msgbase::FormatNetAddress(s.orig) + " " +
                             SerialText(NextMsgidSerial()));
    }
  }
  if (options_.tzutc && !has_tzutc_) base.AppendControlLine(TzutcLine(platform::UtcOffsetMinutesNow()));
  if (options_.pid && !has_pid_) base.AppendControlLine(kPidLine);
  if (!has_chrs_) {
    if (options_.StoresUtf8()) {
      // Written even without --chrs. The literal is split because C is a hex digit and would
      // become part of the \x01 escape.
      base.AppendControlLine("\x01" "CHRS: UTF-8 4");
    } else if (options_.chrs) {
      base.AppendControlLine("\x01" "CHRS: CP437 2");
    }
  }
  AppendEchoLines(base, s);
}

void MessageAdditions::AppendEchoLines(msgbase::MsgBase& base, const PostSettings& s) {
  if (!options_.tearline && !options_.origin) return;
  if (s.mail_kind != 1) {
    Diagnose("--tearline and --origin are for echomail only; this message has neither");
    return;
  }
  const bool utf8 = options_.StoresUtf8();
  // A tear line goes before the origin line, so none is added when the text already ends with an
  // origin.
  if (options_.tearline && !ends_with_tearline_ && !ends_with_origin_) {
    std::string tear = "---";
    if (!options_.tearline_text.empty()) tear += " " + Converted(UnderscoresToSpaces(options_.tearline_text));
    // Cut after the conversion, so the limit applies to the text as stored.
    base.AppendLine(utf8 ? CutAtCharacter(tear, kOriginLineMax) : Cut(tear, kOriginLineMax));
  }
  if (options_.origin && !has_origin_) {
    base.AppendLine(OriginLine(Converted(UnderscoresToSpaces(options_.origin_text)), s.orig, utf8));
  }
}

void MessageAdditions::ReportUnmapped() const {
  if (unmapped_ == 0) return;
  Diagnose(std::to_string(unmapped_) + (unmapped_ == 1 ? " character has" : " characters have") +
           " no code page 437 form and became \"?\"");
}

}  // namespace post
