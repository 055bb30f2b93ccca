/*
 * Reads the command line in one pass over the arguments and then checks how the choices fit
 * together. Options may stand before or after the area, because plain arguments are collected
 * first and interpreted only once the loop is done. On failure *error is set, but the options may
 * already be partly filled, so the caller must not use them.
 */
#include "reader/reader_options.h"

namespace reader {

bool ParseMessageNumber(const std::string& text, uint32_t* n) {
  // Ten digits fit easily in the 64-bit v, so the sum cannot overflow. 4294967296 also has ten
  // digits and is refused by the comparison below; *n is written only on success.
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFull) return false;
  *n = static_cast<uint32_t>(v);
  return true;
}

namespace {

bool ParseRange(const std::string& text, uint32_t* first, uint32_t* last) {
  // "5-12" gives 5 and 12. "5-" and "-5" fail on the empty half, "1-2-3" on the second dash, and
  // "12-5" because it runs backwards.
  size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  return ParseMessageNumber(text.substr(0, dash), first) &&
         ParseMessageNumber(text.substr(dash + 1), last) && *first <= *last;
}

}  // namespace

bool ParseReaderOptions(const std::vector<std::string>& args, ReaderOptions* o, std::string* error) {
  std::vector<std::string> plain;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool has_value = false;
    // "--last=5" becomes the name "--last" and the value "5". Only the first "=" splits, so a
    // search text may contain more of them.
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        has_value = true;
      }
    }
    auto take_value = [&](std::string* into) {
      if (!has_value) {
        if (i + 1 >= args.size()) {
          *error = arg + " needs a value";
          return false;
        }
        // Moving i on keeps the loop from reading the value as an argument of its own; a value may
        // therefore begin with a dash.
        value = args[++i];
      }
      *into = value;
      return true;
    };
    if (arg == "-h" || arg == "--help") {
      o->help = true;
    } else if (arg == "--version") {
      o->version = true;
    } else if (arg == "--check") {
      o->check = true;
    } else if (arg == "--deleted") {
      o->deleted = true;
    } else if (arg == "--no-kludges") {
      o->no_kludges = true;
    } else if (arg == "--raw") {
      o->raw = true;
    } else if (arg == "--no-pager") {
      o->no_pager = true;
    } else if (arg == "--from" || arg == "--to" || arg == "--subject") {
      std::string* into = arg == "--from" ? &o->from : arg == "--to" ? &o->to : &o->subject;
      if (!take_value(into)) return false;
      if (into->empty()) {
        *error = arg + " needs a text";
        return false;
      }
    } else if (arg == "--last") {
      std::string n;
      if (!take_value(&n)) return false;
      // Zero is refused because last_count 0 stands for no limit.
      if (!ParseMessageNumber(n, &o->last_count) || o->last_count == 0) {
        *error = "--last needs a count of 1 or more";
        return false;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option " + arg;
      return false;
    } else {
      plain.push_back(arg);
    }
  }
  // Help and version need no area, so they return before the checks on plain arguments. A bad
  // option has already failed in the loop.
  if (o->help || o->version) return true;
  if (plain.empty() || plain.size() > 2) {
    *error = plain.empty() ? "no area given" : "too many arguments";
    return false;
  }
  o->area_id = plain[0];
  if (plain.size() == 2) {
    if (ParseMessageNumber(plain[1], &o->number)) {
      o->has_number = true;
    } else if (ParseRange(plain[1], &o->first, &o->last)) {
      o->has_range = true;
    } else {
      *error = "not a message number or range: " + plain[1];
      return false;
    }
  }
  // A range may be combined with searches and --last; a single number may not.
  bool searching = !o->from.empty() || !o->to.empty() || !o->subject.empty() || o->last_count != 0;
  if (o->has_number && searching) {
    *error = "a message number does not go with --last, --from, --to or --subject";
    return false;
  }
  if (o->check && (o->has_number || o->has_range || searching)) {
    *error = "--check takes the area alone";
    return false;
  }
  return true;
}

}  // namespace reader
