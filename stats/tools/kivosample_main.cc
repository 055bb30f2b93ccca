// kivosample: writes a lastcall.fd, a setup.fd or a kivo.cfg of the values
// given, so that kivo can be tried (and demonstrated) without a running mailer
// and without answering the editor's screens.
//
//   kivosample lastcall FILE [in.name=TEXT] [in.loc=TEXT] [in.addr=Z:N/N[.P]]
//                          [out.name=TEXT] [out.loc=TEXT] [out.addr=Z:N/N[.P]]
//                          [today=N,N,N,N,N,N,N,N,BYTESIN,BYTESOUT]
//                          [yesterday=N,N,N,N,N,N,N,N,BYTESIN,BYTESOUT]
//   kivosample setup FILE [dir=TEXT] [sysop=TEXT] [system=TEXT] [location=TEXT]
//   kivosample config FILE [FIELD=TEXT ...] [lastUpdateDay=N] [--post-line]
//   kivosample area AREAID
//
// config starts from the values of a newly created kivo.cfg; FIELD is the name
// of any text field (fdSystemDir, logFileName, enabled, baseType, extendedInfo,
// ...); --post-line builds postCommandLine from the posting fields, as the
// editor does. area creates an empty message area of any format (as a tosser
// would before anything is posted into it); an existing area is left alone.
//
// The counters are inbound calls, outbound calls, human callers, files in,
// files out, good connects, bad connects, requests, then the bytes in and out.
#include <cstdlib>
#include <string>
#include <vector>

#include "msgbase/area/area_factory.h"
#include "platform/file.h"
#include "platform/line_printer.h"
#include "stats/config_record.h"
#include "stats/fd_setup_record.h"
#include "stats/post_command_line.h"
#include "stats/last_call_record.h"

namespace {

// Accepts a text that is a decimal number to its very end: "12" passes, while "12x" stops at the x
// and fails. The empty text needs its own check, because strtol would leave end on the closing NUL
// and it would pass as 0. *value may be overwritten even when the result is false.
bool ParseNumber(const std::string& text, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0';
}

// Reads Z:N/N with an optional .P. The peer is written after all parts have parsed, so a refused
// address leaves it unchanged.
bool ParseAddress(const std::string& text, stats::CallPeer* peer) {
  size_t colon = text.find(':'), slash = text.find('/'), dot = text.find('.');
  if (colon == std::string::npos || slash == std::string::npos || slash < colon) return false;
  // The point is preset because it is parsed only when there is a dot; "2:201/5" therefore gets
  // point 0.
  long zone, net, node, point = 0;
  // In "2:201/5.3" the slash is at 5 and the dot at 7, so the node is 7 - 5 - 1 = 1 character
  // long. A dot before the slash makes this count wrap to a huge one, which substr limits to the
  // end of the text; the address still fails, as the dot then sits inside the zone or net text.
  std::string node_text = text.substr(slash + 1, dot == std::string::npos ? std::string::npos : dot - slash - 1);
  if (!ParseNumber(text.substr(0, colon), &zone) ||
      !ParseNumber(text.substr(colon + 1, slash - colon - 1), &net) || !ParseNumber(node_text, &node)) {
    return false;
  }
  if (dot != std::string::npos && !ParseNumber(text.substr(dot + 1), &point)) return false;
  peer->zone = static_cast<int16_t>(zone);
  peer->net = static_cast<int16_t>(net);
  peer->node = static_cast<int16_t>(node);
  peer->point = static_cast<int16_t>(point);
  return true;
}

// Splits at the commas and gathers the numbers first, so *day stays as it was when a part is bad
// or the count is wrong. An empty part, as in "1,,3" or after a trailing comma, is refused by
// ParseNumber.
bool ParseDay(const std::string& text, stats::DayCounters* day) {
  std::vector<long> numbers;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    long n;
    if (!ParseNumber(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), &n)) {
      return false;
    }
    numbers.push_back(n);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (numbers.size() != 10) return false;
  // "3,1,0,2,2,4,0,0,51200,2048" puts 3 to 0 into the eight 16-bit calls, then 51200 into bytesIn
  // and 2048 into bytesOut, which are 32 bits wide.
  for (size_t i = 0; i < 8; ++i) day->calls[i] = static_cast<int16_t>(numbers[i]);
  day->bytesIn = static_cast<int32_t>(numbers[8]);
  day->bytesOut = static_cast<int32_t>(numbers[9]);
  return true;
}

// Links a name typed on the command line to the text field of the configuration record that it
// sets.
struct NamedField {
  const char* name;
  stats::TextField field;
};
// Names are compared exactly, so case matters. A text field without a row here can't be set from
// the command line; its name leads to the usage text.
const NamedField kFields[] = {
    {"fdSystemDir", stats::kFdSystemDir},       {"logFileName", stats::kLogFileName},
    {"dailyCtlFile", stats::kDailyCtlFile},     {"weeklyCtlFile", stats::kWeeklyCtlFile},
    {"monthlyCtlFile", stats::kMonthlyCtlFile}, {"dailyOutFile", stats::kDailyOutFile},
    {"weeklyOutFile", stats::kWeeklyOutFile},   {"monthlyOutFile", stats::kMonthlyOutFile},
    {"soundOnError", stats::kSoundOnError},     {"bbsSystem", stats::kBbsSystem},
    {"language", stats::kLanguage},             {"colorName", stats::kColorName},
    {"systemName", stats::kSystemName},         {"sysopName", stats::kSysopName},
    {"location", stats::kLocation},             {"extendedInfo", stats::kExtendedInfo},
    {"enabled", stats::kEnabled},               {"fromName", stats::kFromName},
    {"toName", stats::kToName},                 {"subject", stats::kSubject},
    {"fileToPost", stats::kFileToPost},         {"baseType", stats::kBaseType},
    {"messageType", stats::kMessageType},       {"privateFlag", stats::kPrivateFlag},
    {"echoFlag", stats::kEchoFlag},             {"deleteFlag", stats::kDeleteFlag},
    {"origAddress", stats::kOrigAddress},       {"postCommandLine", stats::kPostCommandLine},
    {"destAddress", stats::kDestAddress},
};

// Returns the exit code 1, so main can print the usage and end in one statement.
int Usage(platform::LinePrinter& err) {
  err.WriteLine("usage: kivosample lastcall FILE [in.name=..] [in.loc=..] [in.addr=Z:N/N.P] [out.name=..]");
  err.WriteLine("                [out.loc=..] [out.addr=..] [today=8 counts,bytes in,bytes out] [yesterday=..]");
  err.WriteLine("       kivosample setup FILE [dir=..] [sysop=..] [system=..] [location=..]");
  err.WriteLine("       kivosample config FILE [FIELD=..] [lastUpdateDay=N] [--post-line]");
  err.WriteLine("       kivosample area AREAID");
  return 1;
}

// Each step runs only when the one before succeeded, so s holds the first error. The result is the
// program's exit code: 0 when written and closed, 1 otherwise.
int WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, platform::LinePrinter& err) {
  platform::File f;
  platform::IoStatus s = f.Create(path);
  if (s.ok()) s = f.Write(bytes.data(), bytes.size());
  if (s.ok()) s = f.Close();
  if (!s.ok()) {
    err.WriteLine("kivosample: cannot write " + path + ": error " + std::to_string(s.code()));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::LinePrinter err(2);
  // The kind and the file or area are both required; the options start at argv[3].
  if (argc < 3) return Usage(err);
  const std::string kind = argv[1];
  const std::string path = argv[2];
  if (kind == "area") {
    msgbase::MsgBaseRef base;
    if (!msgbase::MakeMessageBase(path, base)) return Usage(err);
    // An existing area counts as success, so the command can be repeated.
    if (base->AreaExists()) return 0;
    uint16_t code = base->CreateArea(0, 0);
    if (code != 0) {
      err.WriteLine("kivosample: cannot create " + path + ": error " + std::to_string(code));
      return 1;
    }
    return 0;
  }
  if (kind == "lastcall") {
    stats::LastCallRecord r;
    // Arguments apply from left to right, and the last one wins when a key is repeated. The file
    // is created after all of them were accepted, so a bad argument leaves an existing file as it
    // was.
    for (int i = 3; i < argc; ++i) {
      std::string arg = argv[i];
      size_t eq = arg.find('=');
      if (eq == std::string::npos) return Usage(err);
      // Split at the first "=", so the value may contain more of them: "in.name=A=B" sets the name
      // to "A=B". An empty value is allowed for the texts, but not for addresses and counters.
      std::string key = arg.substr(0, eq), value = arg.substr(eq + 1);
      // Stays true for the text keys, which take any value; the parsers and the unknown key can
      // turn it false.
      bool ok = true;
      if (key == "in.name") r.inbound.name = value;
      else if (key == "in.loc") r.inbound.location = value;
      else if (key == "in.addr") ok = ParseAddress(value, &r.inbound);
      else if (key == "out.name") r.outbound.name = value;
      else if (key == "out.loc") r.outbound.location = value;
      else if (key == "out.addr") ok = ParseAddress(value, &r.outbound);
      else if (key == "today") ok = ParseDay(value, &r.today);
      else if (key == "yesterday") ok = ParseDay(value, &r.yesterday);
      else ok = false;
      if (!ok) return Usage(err);
    }
    // Starts as zeros at the full record size, so any byte that Encode does not set is 0 in the
    // file.
    std::vector<uint8_t> bytes(stats::kLastCallRecordSize, 0);
    r.Encode(bytes.data());
    return WriteFile(path, bytes, err);
  }
  if (kind == "setup") {
    stats::FdSetupRecord r;
    for (int i = 3; i < argc; ++i) {
      std::string arg = argv[i];
      size_t eq = arg.find('=');
      if (eq == std::string::npos) return Usage(err);
      std::string key = arg.substr(0, eq), value = arg.substr(eq + 1);
      // All four values are plain text and need no parsing, so an unknown key is the one thing
      // refused here.
      if (key == "dir") r.systemDir = value;
      else if (key == "sysop") r.sysopName = value;
      else if (key == "system") r.systemName = value;
      else if (key == "location") r.location = value;
      else return Usage(err);
    }
    std::vector<uint8_t> bytes(stats::kFdSetupRecordSize, 0);
    r.Encode(bytes.data());
    return WriteFile(path, bytes, err);
  }
  if (kind == "config") {
    // Fields that no argument names keep these defaults.
    stats::ConfigRecord r = stats::ConfigRecord::Defaults();
    for (int i = 3; i < argc; ++i) {
      std::string arg = argv[i];
      // Tested before the search for "=", which this option lacks. It uses the fields as set so
      // far, so posting fields given after it are not in the line; it belongs at the end.
      if (arg == "--post-line") {
        stats::UpdatePostCommandLine(r);
        continue;
      }
      size_t eq = arg.find('=');
      if (eq == std::string::npos) return Usage(err);
      std::string key = arg.substr(0, eq), value = arg.substr(eq + 1);
      bool known = false;
      // The names in the table are all different, so at most one row matches even though the loop
      // runs on.
      for (const NamedField& f : kFields) {
        if (key == f.name) {
          r.SetText(f.field, value);
          known = true;
        }
      }
      // Handled apart from the table because it is a number, not a text field. RunUpdate refuses
      // when it equals the current day of the month; 0 matches no day, so the next /UPDATE goes
      // ahead.
      if (key == "lastUpdateDay") {
        long day;
        if (!ParseNumber(value, &day)) return Usage(err);
        r.set_lastUpdateDay(static_cast<int16_t>(day));
        known = true;
      }
      if (!known) return Usage(err);
    }
    // The record already holds its bytes in file form, so they are copied without an Encode step.
    std::vector<uint8_t> bytes(r.bytes(), r.bytes() + stats::kConfigRecordSize);
    return WriteFile(path, bytes, err);
  }
  return Usage(err);
}
