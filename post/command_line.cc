/*
 * Turns the parameter list into one PostSettings. ParseCommandLine applies the environment's long
 * options first and the parameters after them, so the command line wins; ApplyParameter sorts each
 * parameter into long option, letter option or file mask. A complaint goes to out and parsing
 * carries on.
 */
#include "post/command_line.h"

#include "platform/file_system.h"
#include "post/long_options.h"

namespace post {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void ApplyOption(std::string_view param, PostSettings& s, const LineOut& out) {
  // A lone "-" has no letter, and '\0' takes it to the default case, which reports it. "-SDaily"
  // gives 'S' and the value "Daily".
  char letter = param.size() >= 2 ? Upper(param[1]) : '\0';
  std::string_view value = param.size() > 2 ? param.substr(2) : std::string_view();
  switch (letter) {
    case 'A': s.area = Cut(value, kMaxArea); break;
    case 'F': s.from_name = Cut(value, kMaxName); break;
    case 'T': s.to_name = Cut(value, kMaxName); break;
    case 'S': s.subject = Cut(value, kMaxSubject); break;
    case 'P': s.private_flag = true; break;
    case 'E': s.erase_after = true; break;
    case 'G': s.echo_flag = true; break;
    case 'Z': {
      // Only the first character counts, so "-ZEcho" equals "-ZE". An unknown kind leaves
      // mail_kind as it was.
      char kind = value.empty() ? '\0' : Upper(value[0]);
      if (kind == 'E') {
        s.mail_kind = 1;
      } else if (kind == 'N') {
        s.mail_kind = 2;
      } else if (kind == 'L') {
        s.mail_kind = 0;
      } else {
        out(kValidMailTypes);
      }
      break;
    }
    case 'O': {
      msgbase::NetAddress parsed;
      msgbase::ParseNetAddress(Cut(value, kMaxAddressText), s.dest, &parsed);
      s.orig = parsed;
      break;
    }
    case 'D': {
      msgbase::NetAddress parsed;
      msgbase::ParseNetAddress(Cut(value, kMaxAddressText), s.orig, &parsed);
      s.dest = parsed;
      break;
    }
    default: out(std::string(kInvalidParam) + std::string(param)); break;
  }
}

}  // namespace

bool IsAbsoluteMask(std::string_view param) {
  if (param.empty() || param[0] != '/') return false;
  // For "/tmp/a.txt" last is 4 and "/tmp" is looked up. For "/a.txt" it is 0, so that parameter is
  // option A with the value ".txt".
  size_t last = param.rfind('/');
  if (last == 0) return false;
  return platform::DirectoryExists(param.substr(0, last));
}

void ApplyParameter(std::string_view param, PostSettings& settings, const LineOut& out) {
  // Tested first, since "--pid" also starts with "-" and would be read as a letter option.
  if (IsLongOption(param)) {
    ApplyLongOption(param, settings, out);
    return;
  }
  // An empty parameter is no option; it sets an empty file mask.
  bool option = !param.empty() && (param[0] == '-' || param[0] == '/') && !IsAbsoluteMask(param);
  if (option) {
    ApplyOption(param, settings, out);
  } else {
    settings.file_mask = Cut(param, kMaxMask);
  }
}

PostSettings ParseCommandLine(const std::vector<std::string>& args, const LineOut& out) {
  if (args.empty() || args[0] == "/?") out(kBanner);
  PostSettings settings;
  ApplyEnvironmentOptions(settings, out);
  for (const std::string& a : args) ApplyParameter(a, settings, out);
  return settings;
}

}  // namespace post
