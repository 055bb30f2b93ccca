// kivoread: lists the messages of an area, or shows one.
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_printer.h"
#include "reader/reader_run.h"

int main(int argc, char** argv) {
  platform::LinePrinter out(1);
  platform::LinePrinter err(2);
  std::vector<std::string> args(argv + 1, argv + argc);
  int code = reader::RunReader(
      args, [&out](std::string_view line) { out.WriteLine(line); },
      [&err](std::string_view line) { err.WriteLine(line); },
      [&out](std::string_view line) { out.WriteUtf8Line(line); });
  out.Flush();
  err.Flush();
  return code;
}
