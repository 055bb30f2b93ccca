// kivo: call statistics and reports from the mailer's counters.
#include <string>
#include <vector>

#include "stats/console.h"
#include "stats/kivo_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  stats::Console console;
  return stats::RunKivo(args, console);
}
