/*
 * Turns the argument list into one Command by testing the words in a fixed order, and leaves it to
 * the caller to act on it. Whatever matches no word becomes a report file name.
 */
#include "stats/command_line.h"

#include "stats/history_picture.h"

namespace stats {
namespace {

bool Is(const std::string& arg, const char* upper, const char* lower) {
  return arg == upper || arg == lower;
}

Command Of(Command::Kind kind) {
  Command c;
  c.kind = kind;
  return c;
}

// --svg FILE [--days N] and --html FILE [--days N].
Command PictureCommand(Command::Kind kind, const std::vector<std::string>& args) {
  // Starts out as the usage answer, so every early return reports wrong use; the real kind is set
  // only once all checks have passed.
  Command c = Of(Command::kPictureUsage);
  if (args.size() != 2 && !(args.size() == 4 && args[2] == "--days")) return c;
  if (args[1].empty() || args[1][0] == '-') return c;
  int days = kPictureDefaultDays;
  if (args.size() == 4) {
    const std::string& n = args[3];
    // At most four characters, all digits, so stoi can neither throw nor overflow.
    if (n.empty() || n.size() > 4 || n.find_first_not_of("0123456789") != std::string::npos) return c;
    days = std::stoi(n);
    if (days < 1 || days > kPictureMaxDays) return c;
  }
  c.kind = kind;
  c.picture_file = args[1];
  c.days = days;
  return c;
}

}  // namespace

Command ParseCommandLine(const std::vector<std::string>& args) {
  // The dash options come before the limit of two parameters, because a picture command may have
  // four.
  if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) return Of(Command::kHelp);
  if (!args.empty() && args[0] == "--version") return Of(Command::kVersion);
  if (!args.empty() && args[0] == "--svg") return PictureCommand(Command::kSvg, args);
  if (!args.empty() && args[0] == "--html") return PictureCommand(Command::kHtml, args);
  if (args.size() > 2) return Of(Command::kUsage);
  if (args.empty()) return Of(Command::kReport);
  const std::string& first = args[0];
  if (Is(first, "/RESET", "/reset")) {
    if (args.size() < 2) return Of(Command::kResetMissing);
    const std::string& which = args[1];
    if (which == "W" || which == "w") return Of(Command::kResetWeek);
    if (which == "M" || which == "m") return Of(Command::kResetMonth);
    return Of(Command::kResetOther);
  }
  if (Is(first, "/LIST", "/list")) return Of(Command::kList);
  if (Is(first, "/UPDATE", "/update")) return Of(Command::kUpdate);
  if (Is(first, "/POST", "/post")) return Of(Command::kPost);
  if (first == "/?") return Of(Command::kUsage);
  // With one argument ctl stays unset, which tells the caller that no template was named.
  Command c = Of(Command::kReport);
  c.out = first;
  if (args.size() == 2) c.ctl = args[1];
  return c;
}

}  // namespace stats
