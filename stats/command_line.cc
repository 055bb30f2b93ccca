#include "stats/command_line.h"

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

}  // namespace

Command ParseCommandLine(const std::vector<std::string>& args) {
  if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) return Of(Command::kHelp);
  if (!args.empty() && args[0] == "--version") return Of(Command::kVersion);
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
  Command c = Of(Command::kReport);
  c.out = first;
  if (args.size() == 2) c.ctl = args[1];
  return c;
}

}  // namespace stats
