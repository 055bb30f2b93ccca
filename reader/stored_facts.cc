/*
 * Gathers what a loaded message's format stores about it. ReadStoredFacts takes the flags MsgBase
 * answers for every format, then a switch on the format casts the base to its own class and adds
 * the kind, the export, scan and deleted marks and the date. Describe turns the collected flags
 * into words and letters at the end. The cast is unchecked, so the format passed must be that of
 * the base's real class, and a message header must be loaded first. Dates arrive as text or as
 * broken-down values, and both ways end in InRange, which decides whether the date is valid.
 */
#include "reader/stored_facts.h"

#include <cstdint>

#include "msgbase/ezycom/ezycom_base.h"
#include "msgbase/fido/fido_header.h"
#include "msgbase/fido/fido_msg_base.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_time.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_stamp.h"
#include "msgbase/text_date.h"

namespace reader {

namespace {

// The attributes every format may have, in the order they are shown.
struct Attributes {
  bool pvt = false, crash = false, rcvd = false, sent = false, file = false, kill = false,
       loc = false, freq = false, rrq = false, rcpt = false, arq = false, exp = false,
       scanned = false, del = false;
};

// Needs f->kind already set, since the kind's letter goes ahead of the flags' letters. Netmail
// that is private and sent gives the letters "NPS" and the words "Pvt" and "Sent". The kind
// "local" adds no letter here; L comes from the loc flag.
void Describe(const Attributes& a, StoredFacts* f) {
  const struct {
    bool on;
    const char* word;
    char letter;
  } table[] = {
      {a.pvt, "Pvt", 'P'},    {a.crash, "Crash", 'C'}, {a.rcvd, "Rcvd", 'R'},
      {a.sent, "Sent", 'S'},  {a.file, "File", 'A'},   {a.kill, "Kill", 'K'},
      {a.loc, "Loc", 'L'},    {a.freq, "FReq", 'F'},   {a.rrq, "RRq", 0},
      {a.rcpt, "Rcpt", 0},    {a.arq, "ARq", 0},       {a.exp, "Exp", 'X'},
      {a.scanned, "Scn", 0},  {a.del, "Del", 'D'},
  };
  if (f->kind == "netmail") f->letters += 'N';
  if (f->kind == "echomail") f->letters += 'E';
  for (const auto& t : table) {
    if (!t.on) continue;
    f->words.push_back(t.word);
    // Rows with letter 0 show up in the words only.
    if (t.letter != 0) f->letters += t.letter;
  }
  f->deleted = a.del;
}

// The answers of MsgBase, for what a format keeps in the common bits.
Attributes Common(msgbase::MsgBase& b) {
  Attributes a;
  a.pvt = b.HasPrivateFlag();
  a.crash = b.HasCrashFlag();
  a.rcvd = b.HasReceivedFlag();
  a.sent = b.HasSentFlag();
  a.file = b.HasFileAttachFlag();
  a.kill = b.HasKillSentFlag();
  a.loc = b.HasLocalFlag();
  a.freq = b.HasFileReqFlag();
  a.rrq = b.HasReceiptReqFlag();
  a.rcpt = b.HasIsReceiptFlag();
  a.arq = b.HasAuditReqFlag();
  return a;
}

// Reads n digits from position at. A failure clears *ok and nothing here sets it back to true, so
// a caller can make several calls and test ok once at the end.
int Digits(const std::string& s, size_t at, size_t n, bool* ok) {
  int v = 0;
  // Tested before any indexing, so a text that ends early fails instead of being read past its
  // end.
  if (at + n > s.size()) {
    *ok = false;
    return 0;
  }
  for (size_t i = at; i < at + n; ++i) {
    char c = s[i];
    // A blank counts as a leading zero only in the first place: " 4" reads as 4, while "4 " fails.
    if (c == ' ' && i == at) continue;  // " 4:05"
    if (c < '0' || c > '9') {
      *ok = false;
      return 0;
    }
    v = v * 10 + (c - '0');
  }
  return v;
}

bool InRange(const StoredDate& d) {
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31 && d.hour <= 23 &&
         d.minute <= 59 && d.second <= 59 && d.hour >= 0 && d.minute >= 0 && d.second >= 0;
}

// "MM-DD-YY" and "HH:MM", the texts Hudson stores.
StoredDate FromTexts(const std::string& date, const std::string& time) {
  StoredDate d;
  // A longer time text is accepted, but only its first five characters are used. "03-07-97" with
  // "09:05" becomes 1997-03-07 09:05, and has_seconds stays false.
  bool ok = date.size() == 8 && time.size() >= 5;
  d.month = Digits(date, 0, 2, &ok);
  d.day = Digits(date, 3, 2, &ok);
  d.year = FullYear(Digits(date, 6, 2, &ok));
  d.hour = Digits(time, 0, 2, &ok);
  d.minute = Digits(time, 3, 2, &ok);
  d.valid = ok && InRange(d);
  return d;
}

StoredDate FromBroken(const msgbase::BrokenDateTime& t, bool seconds) {
  StoredDate d;
  d.year = t.year;
  d.month = t.month;
  d.day = t.day;
  d.hour = t.hour;
  d.minute = t.minute;
  d.second = t.second;
  d.has_seconds = seconds;
  d.valid = InRange(d);
  return d;
}

// The *.msg date field: "DD Mon YY  HH:MM:SS", or "Www DD Mon YY HH:MM".
StoredDate FromFidoText(const std::string& text) {
  StoredDate d;
  std::string s = text;
  size_t at = 0;
  // A blank in front is not taken for a weekday, because it may be the first place of a one-digit
  // day, as in " 7 Mar 97".
  if (s.size() >= 4 && (s[0] < '0' || s[0] > '9') && s[0] != ' ') at = 4;  // weekday
  bool ok = true;
  d.day = Digits(s, at, 2, &ok);
  // substr throws when its start lies behind the end, so a short text gets an empty month name
  // instead.
  std::string month = s.size() >= at + 6 ? s.substr(at + 3, 3) : std::string();
  d.month = 0;
  // Names are compared in upper case. Without a match the month stays 0, which InRange rejects.
  for (int m = 1; m <= 12; ++m) {
    if (msgbase::UpperText(msgbase::MonthAbbrev(m)) == msgbase::UpperText(month)) d.month = m;
  }
  d.year = FullYear(Digits(s, at + 7, 2, &ok));
  // Skipping the blanks lets one piece of code read both layouts. In "07 Mar 97  09:05:30" t moves
  // from 9 to 11, so the hour is at 11, the minute at 14 and the second at 17.
  size_t t = at + 9;
  while (t < s.size() && s[t] == ' ') ++t;
  d.hour = Digits(s, t, 2, &ok);
  d.minute = Digits(s, t + 3, 2, &ok);
  // Seconds are optional: a text ending after the minutes is still valid, with has_seconds false.
  if (t + 8 <= s.size() && s[t + 5] == ':') {
    d.second = Digits(s, t + 6, 2, &ok);
    d.has_seconds = true;
  }
  d.valid = ok && InRange(d);
  return d;
}

}  // namespace

// On false, *format is left as it was.
bool FormatOfAreaId(const std::string& area_id, Format* format) {
  if (area_id.empty()) return false;
  switch (area_id[0]) {
    case 'H': case 'h': *format = Format::kHudson; return true;
    case 'J': case 'j': *format = Format::kJam; return true;
    case 'S': case 's': *format = Format::kSquish; return true;
    case 'F': case 'f': *format = Format::kFido; return true;
    case 'E': case 'e': *format = Format::kEzycom; return true;
    default: return false;
  }
}

int FullYear(int two_digits) { return two_digits < 80 ? 2000 + two_digits : 1900 + two_digits; }

StoredFacts ReadStoredFacts(msgbase::MsgBase& base, Format format, bool with_control_info) {
  StoredFacts f;
  Attributes a = Common(base);
  switch (format) {
    case Format::kHudson: {
      auto& h = static_cast<msgbase::HudsonBase&>(base);
      const msgbase::hudson::HeaderRecord& r = h.header();
      // This branch sets no other kind, so other Hudson messages keep an empty one.
      if (r.attributes & msgbase::hudson::kAttrNetmail) f.kind = "netmail";
      a.exp = (r.attributes & (msgbase::hudson::kAttrNetPending | msgbase::hudson::kAttrEchoPending)) != 0;
      a.del = (r.attributes & msgbase::hudson::kAttrDeleted) != 0;
      f.date = FromTexts(base.GetDateText(), base.GetTimeText());
      break;
    }
    case Format::kJam: {
      auto& j = static_cast<msgbase::JamBase&>(base);
      const msgbase::JamMessageHeader& h = j.loaded_header();
      // The first type bit found decides, so net goes before echo and echo before local if several
      // are set.
      if (h.attribute & msgbase::kJamAttrTypeNet) f.kind = "netmail";
      else if (h.attribute & msgbase::kJamAttrTypeEcho) f.kind = "echomail";
      else if (h.attribute & msgbase::kJamAttrTypeLocal) f.kind = "local";
      a.del = (h.attribute & msgbase::kJamAttrDeleted) != 0;
      f.date = FromBroken(msgbase::JamTimeToDate(h.date_written), true);
      break;
    }
    case Format::kSquish: {
      auto& s = static_cast<msgbase::SquishBase&>(base);
      const msgbase::SquishMessageHeader& m = s.message_header();
      a.scanned = (m.attribute & msgbase::kSquishAttrScanned) != 0;
      f.date = FromBroken(msgbase::UnpackDateTime(msgbase::SquishStampPacked(m.date_written)), true);
      // Leaves only the switch, so Describe still runs for the list.
      if (!with_control_info) break;
      // The control information lies ahead of the text, at text positions 1 on.
      uint32_t length = s.frame_header().control_length;
      // The position right after BeginTextRead marks where the text starts. It is kept as a second
      // limit for the loop, so that a control_length larger than the block cannot pull message
      // text into control_info. A zero byte ends the block early.
      base.BeginTextRead();
      uint32_t text_start = base.GetTextPosition();
      base.SetTextPosition(1);
      for (uint32_t i = 0; i < length && base.GetTextPosition() < text_start; ++i) {
        char c = base.GetTextChar();
        if (c == 0) break;
        f.control_info += c;
      }
      // Puts the reader back at the start of the text, since the loop has moved its position.
      base.BeginTextRead();
      break;
    }
    case Format::kFido: {
      auto& m = static_cast<msgbase::FidoMsgBase&>(base);
      f.date = FromFidoText(m.ReadHeaderText(msgbase::kFidoDateOffset, msgbase::kFidoDateRoom - 1));
      break;
    }
    case Format::kEzycom: {
      auto& e = static_cast<msgbase::EzycomBase&>(base);
      const msgbase::EzycomHeader& h = e.loaded_header();
      a.exp = (h.msg_attr() & (msgbase::kEzyMsgNetExport | msgbase::kEzyMsgEchoExport)) != 0;
      a.del = (h.msg_attr() & msgbase::kEzyMsgDeleted) != 0;
      f.date = FromBroken(msgbase::UnpackDateTime(h.date_written()), true);
      break;
    }
  }
  // Has to follow the switch, which fills in the kind, exp, scanned and del.
  Describe(a, &f);
  return f;
}

}  // namespace reader
