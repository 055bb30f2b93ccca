/*
 * Builds one message from a text file on a single open area: the text lines are appended, the
 * additions put their own text after them, and then the header is filled and saved. All steps
 * share the settings object, so a command line anywhere in the text, even the last one, still
 * affects the header. When the reader or the area cannot be opened, the posting steps are skipped
 * and control goes straight to the cleanup at the end.
 */
#include "post/post_text_file.h"

#include "msgbase/shared_file.h"
#include "msgbase/text_date.h"
#include "platform/dos_error.h"
#include "post/message_additions.h"
#include "post/text_commands.h"

namespace post {

std::string UnderscoresToSpaces(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c == '_') c = ' ';
  }
  return s;
}

namespace {

void AppendText(msgbase::TextReader& reader, msgbase::MsgBase& base, PostSettings& s,
                MessageAdditions& add) {
  std::string line = msgbase::ReadTextLine(reader);
  // The test comes after each read and before the line is used, so whatever the read past the last
  // line returns is not appended.
  while (msgbase::TextLineReady(reader)) {
    if (line.empty()) {
      base.AppendLine("");
    } else if (ApplyTextCommand(line, s)) {
      // A command: the line does not reach the message.
    } else if (line[0] == '\x01') {
      // Lines starting with ^A are stored as control lines, but their text goes through TextLine
      // like any other.
      base.AppendControlLine(add.TextLine(line));
    } else {
      base.AppendLine(add.TextLine(line));
    }
    line = msgbase::ReadTextLine(reader);
  }
}

uint16_t FillHeaderAndSave(msgbase::MsgBase& base, PostSettings& s, MessageAdditions& add) {
  base.SetMailKind(s.mail_kind);
  s.from_name = UnderscoresToSpaces(s.from_name);
  // ProperName needs the spaces already in place: "john_smith" reaches it as "john smith". Its
  // result goes only into the header; s keeps the name with spaces.
  base.PutFromName(add.HeaderText(msgbase::ProperName(s.from_name), NameRoomOf(s.area)));
  s.to_name = UnderscoresToSpaces(s.to_name);
  base.PutToName(add.HeaderText(msgbase::ProperName(s.to_name), NameRoomOf(s.area)));
  s.subject = UnderscoresToSpaces(s.subject);
  base.PutSubject(add.HeaderText(s.subject, SubjectRoomOf(s.area)));
  base.PutPrivateFlag(s.private_flag);
  // One clock reading serves both texts, so the date and time cannot fall on different sides of
  // midnight.
  uint32_t now = msgbase::NowPacked();
  base.PutDateText(msgbase::DateText(now));
  base.PutTimeText(msgbase::TimeText(now));
  base.PutLocalFlag(true);
  base.PutEchoFlag(s.echo_flag);
  base.PutOrigAddr(s.orig);
  base.PutDestAddr(s.dest);
  return base.SaveMessage();
}

}  // namespace

std::string ErrorLine(const msgbase::Status& status) { return "kivopost: " + status.ToString(); }

void PostTextFile(const std::string& name, PostSettings& s, const LineOut& out,
                  const AreaOpener& open_area, const LineOut& errors) {
  auto report = [&errors](const msgbase::Status& status) {
    if (errors && !status.ok()) errors(ErrorLine(status));
  };
  std::unique_ptr<msgbase::TextReader> reader = msgbase::NewTextReader();
  // A null reader becomes a status too, so running out of memory takes the same path as a file
  // that does not open.
  const msgbase::Status opened =
      reader ? msgbase::OpenTextReader(*reader, name)
             : msgbase::Status(platform::kDosNotEnoughMemory, msgbase::CodeTable::kDos, name);
  if (!opened) {
    out(std::string(kNoTextFile) + name);
    report(opened);
  } else {
    msgbase::MsgBaseRef base;
    // A null base counts as a failure even when the opener returns true.
    if (!open_area(s.area, base) || !base) {
      out(std::string(kNoMsgBase) + s.area);
      report(msgbase::LastOpenStatus());
    } else {
      base->BeginNewMessage();
      MessageAdditions add(s.message);
      AppendText(*reader, *base, s, add);
      add.AppendAfterText(*base, s);
      const bool saved = FillHeaderAndSave(*base, s, add) == 0;
      out(saved ? kSaved : kSaveError);
      if (!saved) report(base->LastStatus());
      add.ReportUnmapped();
      msgbase::CloseMessageArea(base);
    }
    msgbase::CloseTextReader(*reader);
  }
  // The reader is let go before the erase, so this run no longer holds the file when it is
  // deleted.
  msgbase::FreeTextReader(reader);
  if (s.erase_after && msgbase::EraseFile(name)) out(name + kErased);
}

}  // namespace post
