// kivobinkd: binkd's log and configuration as lastcall.fd and setup.fd.
#include <string>
#include <string_view>
#include <vector>

#include "binkd/kivobinkd_run.h"
#include "platform/line_printer.h"

int main(int argc, char** argv) {
  // Bytes go out as they are: JSON is UTF-8, file names are the system's.
  platform::LinePrinter out(1);
  platform::LinePrinter err(2);
  out.set_decorated(false);
  err.set_decorated(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  int code = binkd::RunKivobinkd(
      args, [&out](std::string_view line) { out.WriteLine(line); },
      [&err](std::string_view line) { err.WriteLine(line); });
  out.Flush();
  err.Flush();
  return code;
}
