// kivo's command line: at most two parameters, the first matched exactly
// against the command words in all upper or all lower case. Anything else is
// the name of a report file, so a mixed-case /Post or a joined /RESETW writes a
// report into a file of that name.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace stats {

struct Command {
  enum Kind {
    kReport,        // out/ctl: the files named, or none for the record's daily ones
    kList,          // /LIST
    kUpdate,        // /UPDATE
    kResetWeek,     // /RESET W
    kResetMonth,    // /RESET M
    kResetOther,    // /RESET with any other letter: nothing to do
    kResetMissing,  // /RESET alone: refused
    kPost,          // /POST
    kUsage,         // /? or more than two parameters
    kHelp,          // -h, --help: the usage screen without the start-up checks
    kVersion,       // --version
    kSvg,           // --svg FILE [--days N]: the history as a picture
    kHtml,          // --html FILE [--days N]: the same picture in a web page
    kPictureUsage,  // --svg or --html without a file or with a wrong --days
  };
  Kind kind = kReport;
  std::optional<std::string> out;
  std::optional<std::string> ctl;
  std::string picture_file;  // kSvg, kHtml
  int days = 0;              // kSvg, kHtml: the days shown
};

Command ParseCommandLine(const std::vector<std::string>& args);

}  // namespace stats
