/*
 * Recognises a command by the first two characters of a line and stores the rest, cut to the
 * field's limit, in the settings. The flag commands only switch a flag on; a text cannot clear
 * one.
 */
#include "post/text_commands.h"

namespace post {

bool ApplyTextCommand(std::string_view line, PostSettings& s) {
  if (line.size() < 2 || line[0] != '%') return false;
  // The value starts right after the letter, so a bare "%T" is still a command and carries an
  // empty value.
  std::string_view value = line.substr(2);
  switch (line[1]) {
    case 'F': case 'f': s.from_name = Cut(value, kMaxName); return true;
    case 'T': case 't': s.to_name = Cut(value, kMaxName); return true;
    case 'S': case 's': s.subject = Cut(value, kMaxSubject); return true;
    case 'P': case 'p': s.private_flag = true; return true;
    case 'E': case 'e': s.erase_after = true; return true;
    case 'G': case 'g': s.echo_flag = true; return true;
    case 'O': case 'o': {
      msgbase::NetAddress parsed;
      msgbase::ParseNetAddress(Cut(value, kMaxAddressText), s.orig, &parsed);
      s.dest = parsed;
      return true;
    }
    case 'D': case 'd': {
      msgbase::NetAddress parsed;
      msgbase::ParseNetAddress(Cut(value, kMaxAddressText), s.dest, &parsed);
      s.orig = parsed;
      return true;
    }
    default: return false;
  }
}

}  // namespace post
