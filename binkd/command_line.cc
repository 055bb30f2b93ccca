#include "binkd/command_line.h"

namespace binkd {

bool ParseDate(const std::string& t, CalendarDay* day) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  int v[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8};
  const size_t lengths[3] = {4, 2, 2};
  for (int k = 0; k < 3; ++k) {
    for (size_t i = starts[k]; i < starts[k] + lengths[k]; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      v[k] = v[k] * 10 + (t[i] - '0');
    }
  }
  if (v[0] < 1980 || v[1] < 1 || v[1] > 12 || v[2] < 1) return false;
  // The day after the last of the month is the first of the next one.
  CalendarDay next = v[1] == 12 ? CalendarDay{v[0] + 1, 1, 1} : CalendarDay{v[0], v[1] + 1, 1};
  if (v[2] > DayBefore(next).day) return false;
  *day = CalendarDay{v[0], v[1], v[2]};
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
