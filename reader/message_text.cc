#include "reader/message_text.h"

#include <vector>

#include "reader/body_charset.h"

namespace reader {

std::string AttributeWords(msgbase::MsgBase& base) {
  const struct {
    bool on;
    const char* word;
  } words[] = {
      {base.HasPrivateFlag(), "Pvt"},     {base.HasCrashFlag(), "Crash"},
      {base.HasReceivedFlag(), "Rcvd"},   {base.HasSentFlag(), "Sent"},
      {base.HasFileAttachFlag(), "File"}, {base.HasKillSentFlag(), "Kill"},
      {base.HasLocalFlag(), "Loc"},       {base.HasFileReqFlag(), "FReq"},
      {base.HasReceiptReqFlag(), "RRq"},  {base.HasIsReceiptFlag(), "Rcpt"},
      {base.HasAuditReqFlag(), "ARq"},    {base.HasEchoFlag(), "Echo"},
      {base.HasDeletedFlag(), "Del"},
  };
  std::string s;
  for (const auto& w : words) {
    if (!w.on) continue;
    if (!s.empty()) s += ' ';
    s += w.word;
  }
  return s;
}

std::string NameWithAddress(const std::string& name, const msgbase::NetAddress& a) {
  if (a == msgbase::NetAddress{}) return name;
  return name + ", " + msgbase::FormatNetAddress(a);
}

void WriteMessageText(msgbase::MsgBase& base, uint16_t width, const LineOut& out,
                      const LineOut& utf8_out) {
  std::vector<std::string> lines;
  base.BeginTextRead();
  while (!base.TextAtEnd()) {
    uint32_t before = base.GetTextPosition();
    lines.push_back(base.GetTextLine(width));
    if (base.GetTextPosition() == before && !base.TextAtEnd()) break;  // no progress
  }
  const BodyCharset charset = CharsetOfBody(lines);
  for (std::string& line : lines) {
    if (!line.empty() && line[0] == '\x01') line[0] = '@';
    if (charset == BodyCharset::kCp437) {
      out(line);
    } else {
      (utf8_out ? utf8_out : out)(BodyLineAsUtf8(line, charset));
    }
  }
}

}  // namespace reader
