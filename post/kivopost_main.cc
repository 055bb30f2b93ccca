// kivopost: posts text files as messages into a message area.
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/status.h"
#include "platform/line_printer.h"
#include "platform/written_files.h"
#include "post/help_text.h"
#include "post/post_run.h"

int main(int argc, char** argv) {
  platform::LinePrinter printer(1);
  std::vector<std::string> args(argv + 1, argv + argc);
  auto out = [&printer](std::string_view line) {
    printer.WriteLine(line);
    printer.Flush();
  };
  platform::LinePrinter error_printer(2);
  auto errors = [&printer, &error_printer](std::string_view line) {
    printer.Flush();
    error_printer.WriteLine(line);
    error_printer.Flush();
  };
  if (post::AnswerHelpOrVersion(args, out)) return 0;
  post::RunPost(args, out, msgbase::OpenMessageArea, errors);
  // "Message Saved" means on disk: every file the run wrote is flushed once,
  // before the run ends.
  std::string failed_file;
  const platform::IoStatus flushed = platform::FlushWrittenFiles(&failed_file);
  if (!flushed.ok()) {
    errors(post::ErrorLine(msgbase::Status(flushed.code(), msgbase::CodeTable::kDos, failed_file)));
  }
  printer.Flush();
  return 0;
}
