#include "reader/reader_run.h"

#include <cstdint>

#include "msgbase/area/area_factory.h"
#include "msgbase/text_date.h"
#include "reader/message_text.h"

namespace reader {

namespace {

// The first n characters, padded with blanks to n.
std::string Column(const std::string& text, size_t n) { return msgbase::PadRight(text, ' ', n); }

void ListMessages(msgbase::MsgBase& base, const std::string& area_id, const LineOut& out) {
  out("Area " + area_id);
  out(msgbase::PadLeft("Num", ' ', 6) + " " + Column("From", 20) + " " + Column("To", 20) + " " +
      Column("Subject", 24) + " " + Column("Date", 8) + " " + Column("Time", 5) + " Attr");
  uint32_t shown = 0;
  base.SeekFrom(0);
  while (base.SeekSucceeded()) {
    base.LoadHeader();
    out(msgbase::PadLeft(msgbase::NumberText(static_cast<int32_t>(base.GetMessageNumber())), ' ', 6) +
        " " + Column(base.GetFromName(), 20) + " " + Column(base.GetToName(), 20) + " " +
        Column(base.GetSubject(), 24) + " " + Column(base.GetDateText(), 8) + " " +
        Column(base.GetTimeText(), 5) + " " + AttributeWords(base));
    ++shown;
    uint32_t before = base.GetCurrentPosition();
    base.SeekForward();
    if (base.SeekSucceeded() && base.GetCurrentPosition() == before) break;  // no progress
  }
  out(msgbase::NumberText(static_cast<int32_t>(shown)) + (shown == 1 ? " message" : " messages"));
}

bool ShowMessage(msgbase::MsgBase& base, uint32_t number, const LineOut& out,
                 const LineOut& utf8_out) {
  base.SeekFrom(number);
  if (!base.SeekSucceeded()) return false;
  base.LoadHeader();
  if (base.GetMessageNumber() != number) return false;
  msgbase::NetAddress orig, dest;
  base.GetOrigAddr(orig);
  base.GetDestAddr(dest);
  out("Message: " + msgbase::NumberText(static_cast<int32_t>(number)));
  out("From:    " + NameWithAddress(base.GetFromName(), orig));
  out("To:      " + NameWithAddress(base.GetToName(), dest));
  out("Subject: " + base.GetSubject());
  out("Date:    " + base.GetDateText() + " " + base.GetTimeText());
  out("Attr:    " + AttributeWords(base));
  out("");
  WriteMessageText(base, kTextWidth, out, utf8_out);
  return true;
}

bool ParseNumber(const std::string& text, uint32_t* n) {
  if (text.empty() || text.size() > 9) return false;
  uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  *n = v;
  return true;
}

}  // namespace

int RunReader(const std::vector<std::string>& args, const LineOut& out, const LineOut& err,
              const LineOut& utf8_out) {
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    out(kUsage);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out("kivoread 1.0b");
    return 0;
  }
  uint32_t number = 0;
  if (args.empty() || args.size() > 2 || (args.size() == 2 && !ParseNumber(args[1], &number))) {
    err(kUsage);
    return 2;
  }
  const std::string& area_id = args[0];
  msgbase::MsgBaseRef base;
  if (!msgbase::MakeMessageBase(area_id, base)) {
    err("Unknown area: " + area_id);
    return 1;
  }
  if (!base->AreaExists()) {
    err("No such area: " + area_id);
    return 1;
  }
  uint16_t code = base->OpenArea();
  if (code != 0) {
    err("Unable to open area " + area_id + " (error " + msgbase::NumberText(code) + ")");
    return 1;
  }
  int result = 0;
  if (args.size() == 1) {
    ListMessages(*base, area_id, out);
  } else if (!ShowMessage(*base, number, out, utf8_out)) {
    err("No message " + args[1] + " in area " + area_id);
    result = 1;
  }
  msgbase::CloseMessageArea(base);
  return result;
}

}  // namespace reader
