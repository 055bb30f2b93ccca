/*
 * Turns the argument list into Options in one pass from left to right and stops at the first
 * argument it cannot take, leaving earlier ones already stored. A repeated setting overwrites the
 * one before, except -l, which adds to the list.
 */
#include "binkd/command_line.h"

namespace binkd {

bool ParseDate(const std::string& t, CalendarDay* day) {
  const std::optional<CalendarDay> d = stats::ParseDayText(t);
  // A real date before 1980 is refused too, and *day then keeps its old value.
  if (!d || d->year < 1980) return false;
  *day = *d;
  return true;
}

bool ParseCommandLine(const std::vector<std::string>& args, Options* o, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      o->help = true;
      continue;
    }
    if (a == "--version") {
      o->version = true;
      continue;
    }
    if (a == "--json") {
      o->json = true;
      continue;
    }
    if (a == "--history") {
      o->history = true;
      continue;
    }
    if (a == "-c" || a == "-l" || a == "-d" || a == "--today") {
      // An empty value counts as missing. Anything else is taken as it stands, so "-c --json"
      // names a configuration "--json".
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        *error = a + " needs a value";
        return false;
      }
      const std::string& v = args[++i];
      if (a == "-c") {
        o->config = v;
      } else if (a == "-l") {
        o->logs.push_back(v);
      } else if (a == "-d") {
        o->dir = v;
      } else {
        CalendarDay d;
        if (!ParseDate(v, &d)) {
          *error = "--today needs a date as YYYY-MM-DD, not " + v;
          return false;
        }
        o->today = d;
      }
      continue;
    }
    *error = "unknown argument " + a;
    return false;
  }
  return true;
}

}  // namespace binkd
