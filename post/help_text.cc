/*
 * Compares the first parameter exactly, so "-H" or "-help" is not answered here and goes on to the
 * option parser. True tells the caller to stop; main asks before it calls RunPost, so a run that
 * only wants help reads no environment options and posts no file.
 */
#include "post/help_text.h"

namespace post {

bool AnswerHelpOrVersion(const std::vector<std::string>& args, const LineOut& out) {
  // Without parameters the run goes on, and ParseCommandLine writes the banner.
  if (args.empty()) return false;
  if (args[0] == "--version") {
    out("kivopost 1.0");
    return true;
  }
  if (args[0] != "-h" && args[0] != "--help") return false;
  static const char* const kLines[] = {
      "KIVOPOST Version 1.0. A util for KIVO",
      "",
      "Usage: kivopost [options] [filemask]     (default mask Kivo.Txt)",
      "  -A<area>     H<nnn><dir> Hudson board, J<path> JAM, S<path> Squish,",
      "               F<dir> *.MSG directory, E<nnnn><root> Ezycom board",
      "  -F<name>     sender (default KIVO)     -T<name>  recipient (default All)",
      "  -S<subject>  subject (default Statistics); an underscore stands for a blank",
      "  -ZL -ZE -ZN  local, echomail or netmail",
      "  -P private   -E erase after posting   -G mark for export",
      "  -O<address>  origin, zone:net/node.point   -D<address>  destination",
      "Options may also start with /. The exit code is always 0.",
      "Long options (also in KIVOPOST_OPTIONS): --msgid --tzutc --pid --chrs",
      "  --charset=utf-8|cp437 --keep-utf8 --tearline[=TEXT] --origin=TEXT",
  };
  for (const char* line : kLines) out(line);
  return true;
}

}  // namespace post
