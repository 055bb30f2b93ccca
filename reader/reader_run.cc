/*
 * Carries out one kivoread command. RunReader parses the arguments, answers help and version
 * itself and leaves the rest to a Reader, whose Run finds the format, then lists boards, checks
 * the area, or opens it to list messages or show one. List and Show walk with a MessageCursor and
 * pass each message through LoadChecked before they use the getters of base_, because those speak
 * of the message loaded last. Damage met on the way is kept in damaged_, from which Run derives
 * the exit code at the end.
 */
#include "reader/reader_run.h"

#include <cstdint>
#include <deque>

#include "msgbase/area/area_factory.h"
#include "msgbase/text_date.h"
#include "reader/area_check.h"
#include "reader/area_syntax.h"
#include "reader/board_overview.h"
#include "reader/message_cursor.h"
#include "reader/message_text.h"
#include "reader/open_error.h"
#include "reader/reader_options.h"
#include "reader/record_place.h"
#include "reader/stored_facts.h"

namespace reader {

namespace {

std::string Two(int v) { return msgbase::PadLeft(std::to_string(v), '0', 2); }

std::string DateColumn(const StoredDate& d) {
  // The blanks bring this to 16 characters, the width of "1996-05-07 09:30", so the attributes
  // after it stay in line.
  if (!d.valid) return "(no date)       ";
  return msgbase::PadLeft(std::to_string(d.year), '0', 4) + "-" + Two(d.month) + "-" + Two(d.day) +
         " " + Two(d.hour) + ":" + Two(d.minute);
}

std::string WholeDate(const StoredDate& d) {
  std::string s = DateColumn(d);
  if (d.valid && d.has_seconds) s += ":" + Two(d.second);
  return s;
}

// The first n characters, padded with blanks to n.
std::string Column(const std::string& text, size_t n) { return msgbase::PadRight(text, ' ', n); }

// With the number (6), the date (16), the attributes (8) and five single blanks, these widths make
// a row of 79 columns.
struct ListColumns {
  size_t from = 14, to = 14, subject = 16;
  static constexpr size_t kAttr = 8;
};

ListColumns ColumnsFor(int width) {
  ListColumns c;
  // Columns beyond 80 go a quarter each to the names and the rest to the subject, so nothing is
  // lost in rounding: a width of 101 leaves 21, shared as 5, 5 and 11. A width below 80 gets the
  // smallest columns.
  size_t extra = width > 80 ? static_cast<size_t>(width - 80) : 0;
  c.from += extra / 4;
  c.to += extra / 4;
  c.subject += extra - 2 * (extra / 4);
  return c;
}

// Holds the state of one run. The options, settings and output functions are kept as references,
// so they must outlive the object; RunReader keeps them alive until Run returns.
class Reader {
 public:
  // typed: the form of the terminal or locale, which command-line texts come in.
  Reader(const ReaderOptions& o, const ReaderSettings& s, OutputForm typed, const LineOut& out,
         const LineOut& err)
      : o_(o), s_(s), typed_(typed), out_(out), err_(err) {}

  int Run();

 private:
  // Takes code page 437 text and converts it to the output form. Body text in another character
  // set must go to out_ directly, as Show does.
  void Out(const std::string& cp437) { out_(ShownText(cp437, s_.form)); }
  void Err(const std::string& cp437) { err_(ShownText(cp437, s_.form)); }
  // Reports and remembers the damage but does not stop anything; the caller decides whether to go
  // on. jam_header_offset_ must already belong to the loaded message, as the place is worked out
  // from it.
  void Damaged(const std::string& what) {
    Err("kivoread: damaged: " + RecordPlace(*base_, format_, jam_header_offset_) + ": " + what);
    damaged_ = true;
  }
  // Loads the header at the cursor; false (reported) when the record fails its
  // checks. whole: also what only the show needs.
  bool LoadChecked(MessageCursor& cursor, StoredFacts* facts, bool whole = false);
  bool Matches(const StoredFacts& facts);
  void List();
  int Show();

  const ReaderOptions& o_;
  const ReaderSettings& s_;
  // Separate from s_.form, because --raw changes how texts are written but not how the command
  // line was typed.
  const OutputForm typed_;
  const LineOut& out_;
  const LineOut& err_;
  Format format_ = Format::kHudson;
  msgbase::MsgBaseRef base_;
  bool damaged_ = false;
  int64_t jam_header_offset_ = -1;  // of the header loaded, when the JAM header file is walked
  std::string from_, to_, subject_;  // the searches, folded, in code page 437
};

// The order matters: the facts, the JAM offset and the checks all refer to the message that Load
// has just brought in. *facts is filled even when the result is false.
bool Reader::LoadChecked(MessageCursor& cursor, StoredFacts* facts, bool whole) {
  cursor.Load();
  jam_header_offset_ = cursor.JamHeaderOffset();
  *facts = ReadStoredFacts(*base_, format_, whole);
  std::string problem = RecordProblem(*base_, format_, facts->date.valid);
  if (!problem.empty()) {
    Damaged(problem);
    return false;
  }
  return true;
}

bool Reader::Matches(const StoredFacts& facts) {
  // Deleted messages are tested here as well as in the cursor, which is only told whether they are
  // wanted.
  if (facts.deleted && !o_.deleted) return false;
  uint32_t n = base_->GetMessageNumber();
  if (o_.has_range && (n < o_.first || n > o_.last)) return false;
  // An empty search matches every field. The search is already folded, so only the stored field is
  // folded here.
  auto has = [](const std::string& field, const std::string& folded) {
    return folded.empty() || FoldCase(field).find(folded) != std::string::npos;
  };
  return has(base_->GetFromName(), from_) && has(base_->GetToName(), to_) &&
         has(base_->GetSubject(), subject_);
}

void Reader::List() {
  const ListColumns c = ColumnsFor(s_.width);
  Out("Area " + o_.area_id);
  Out(msgbase::PadLeft("Num", ' ', 6) + " " + Column("From", c.from) + " " + Column("To", c.to) +
      " " + Column("Subject", c.subject) + " " + Column("Date", 16) + " Attr");
  // Used only with --last, since which rows are the last ones is not known until the walk ends. It
  // never keeps more than last_count rows: with --last 3 and ten matches, the 8th, 9th and 10th
  // remain.
  std::deque<std::string> rows;
  uint32_t shown = 0;
  MessageCursor cursor(*base_, format_, o_.deleted);
  for (bool more = cursor.SeekFrom(o_.has_range ? o_.first : 0); more; more = cursor.Next()) {
    StoredFacts facts;
    // A damaged record is reported and left out of the list, and the walk goes on with the next
    // one.
    if (LoadChecked(cursor, &facts) && Matches(facts)) {
      std::string row = msgbase::PadLeft(std::to_string(base_->GetMessageNumber()), ' ', 6) + " " +
                        Column(base_->GetFromName(), c.from) + " " + Column(base_->GetToName(), c.to) +
                        " " + Column(base_->GetSubject(), c.subject) + " " +
                        DateColumn(facts.date) + " " + facts.letters.substr(0, ListColumns::kAttr);
      ++shown;
      if (o_.last_count == 0) {
        Out(row);
      } else {
        rows.push_back(std::move(row));
        if (rows.size() > o_.last_count) rows.pop_front();
      }
    }
    // The walk is in number order, so nothing after this can be in the range. This stands outside
    // the test above, so a message that was not listed can end the walk too.
    if (o_.has_range && base_->GetMessageNumber() >= o_.last) break;
  }
  for (const std::string& row : rows) Out(row);
  // shown counted every match, but only the rows kept were printed.
  if (o_.last_count != 0 && shown > o_.last_count) shown = o_.last_count;
  Out(std::to_string(shown) + (shown == 1 ? " message" : " messages"));
}

int Reader::Show() {
  MessageCursor cursor(*base_, format_, o_.deleted);
  if (!cursor.SeekFrom(o_.number)) return kExitNotFound;
  StoredFacts facts;
  if (!LoadChecked(cursor, &facts, true)) return kExitDamaged;
  // SeekFrom stops at the first message numbered from the wanted one on: asked for 5 where only 4
  // and 7 exist, it stands on 7. The number must therefore be compared.
  if (base_->GetMessageNumber() != o_.number || (facts.deleted && !o_.deleted)) return kExitNotFound;
  std::vector<std::string> lines = MessageTextLines(*base_, facts, kTextWidth);
  // The character set is declared in the control lines, so the text has to be read before even the
  // header can be shown.
  const BodyCharset charset = CharsetOfControlLines(ControlLines(lines));
  const OutputForm body = BodyForm(s_.form, charset);
  ShownAddresses a = MessageAddresses(*base_, format_, lines);
  auto with = [](const std::string& name, const std::string& address) {
    return address.empty() ? name : name + ", " + address;
  };
  std::string words;
  for (const std::string& w : facts.words) words += (words.empty() ? "" : " ") + w;
  // The names and the subject are stored in the body's character set: they are
  // shown by the same decision as the body lines.
  auto header = [&](const std::string& label, const std::string& stored) {
    out_(ShownText(label, s_.form) + ShownBodyLine(stored, charset, body));
  };
  Out("Message: " + std::to_string(o_.number));
  header("From:    ", with(base_->GetFromName(), a.from));
  header("To:      ", with(base_->GetToName(), a.to));
  header("Subject: ", base_->GetSubject());
  Out("Date:    " + WholeDate(facts.date));
  if (!facts.kind.empty()) Out("Kind:    " + facts.kind);
  Out("Attr:    " + words);
  Out("");
  // Trailing empty lines are not shown: every format ends the same way.
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (const std::string& l : lines) {
    // Leaving control lines out here does not affect decoding, as the character set and the
    // addresses were taken from the full list before.
    if (o_.no_kludges && IsControlLine(l)) continue;
    out_(ShownBodyLine(l, charset, body));
  }
  return kExitDone;
}

int Reader::Run() {
  std::string why;
  AreaShape shape = CheckAreaSyntax(o_.area_id, &why);
  // FormatOfAreaId also sets format_, on which the later casts to a format's own class depend.
  if (shape == AreaShape::kWrong || !FormatOfAreaId(o_.area_id, &format_)) {
    Err("Unknown area: " + o_.area_id);
    Err(why);
    return kExitNotFound;
  }
  if (shape == AreaShape::kOverview) {
    // An identifier of a whole base names no single board, so there is nothing a message number or
    // a check could apply to.
    if (o_.check || o_.has_number || o_.has_range) {
      Err("kivoread: " + o_.area_id + " names a whole base; give a board to check or read");
      return kExitUsage;
    }
    return ListBoards(o_.area_id, format_, [this](const std::string& l) { Out(l); },
                      [this](const std::string& l) { Err(l); });
  }
  if (!msgbase::MakeMessageBase(o_.area_id, base_)) {
    Err("Unknown area: " + o_.area_id);
    return kExitNotFound;
  }
  if (!base_->AreaExists()) {
    Err("No such area: " + o_.area_id);
    return kExitNotFound;
  }
  // The check works from the identifier and runs before this base_ is opened.
  if (o_.check) {
    return CheckArea(o_.area_id, format_, [this](const std::string& l) { Out(l); });
  }
  // Must come before OpenArea, so that the files are opened under this setting.
  base_->SetReadOnly(true);
  uint16_t code = base_->OpenArea();
  if (code != 0) {
    Err("Unable to open area " + o_.area_id + ": " + OpenErrorWords(base_->LastStatus(), code));
    return kExitNotFound;
  }
  // Typed text is first brought to code page 437 and then folded, because FoldCase knows only that
  // code page. Doing it once here saves repeating it for each message.
  from_ = FoldCase(SearchText(o_.from, typed_));
  to_ = FoldCase(SearchText(o_.to, typed_));
  subject_ = FoldCase(SearchText(o_.subject, typed_));
  int result = kExitDone;
  if (o_.has_number) {
    result = Show();
    if (result == kExitNotFound) Err("No message " + std::to_string(o_.number) + " in area " + o_.area_id);
  } else {
    List();
  }
  // Show and List return here whatever they find, so an opened area is closed on every path.
  msgbase::CloseMessageArea(base_);
  // Damage replaces only a successful result; a message that was not found keeps its own code.
  if (result == kExitDone && damaged_) result = kExitDamaged;
  return result;
}

}  // namespace

std::string HelpText() {
  // Usage, area syntax and attribute letters come from shared constants, so a change to them
  // belongs there. The last line has no line end, as LineOut expects.
  return std::string(kUsage) +
         "\n"
         "       kivoread [OPTIONS] AREAID [FIRST-LAST]\n"
         "       kivoread --check AREAID\n"
         "\n"
         "Lists the messages of a message area, shows one message, or checks the area's\n"
         "files. Every area is opened for reading only.\n"
         "\n"
         "Area identifiers:\n" +
         kAreaSyntax +
         "\n"
         "\n"
         "Options:\n"
         "  NUMBER           show that message (numbers of up to 10 digits)\n"
         "  FIRST-LAST       list the messages numbered FIRST to LAST\n"
         "  --last N         list the last N messages (of those the searches keep)\n"
         "  --from TEXT      list messages whose sender contains TEXT (any case)\n"
         "  --to TEXT        list messages whose recipient contains TEXT (any case)\n"
         "  --subject TEXT   list messages whose subject contains TEXT (any case)\n"
         "  --deleted        list and show deleted messages too, marked D and Del\n"
         "  --no-kludges     leave out control lines, SEEN-BY and PATH\n"
         "  --raw            write texts as their stored bytes (code page 437)\n"
         "  --no-pager       do not hand long output on a terminal to $PAGER\n"
         "  --check          check the area's files read-only; each problem with its\n"
         "                   file and offset, then a summary line\n"
         "  -h, --help       this text;  --version  the version\n"
         "\n"
         "Attr in the list: " +
         kAttrLetters +
         ".\n"
         "\n"
         "Exit codes:\n"
         "  0 done\n"
         "  1 area or message not found, or the area could not be opened\n"
         "  2 wrong command line\n"
         "  3 damage found (--check, or damaged records met while listing or showing)\n"
         "  4 the output could not be written";
}

int RunReader(const std::vector<std::string>& args, const ReaderSettings& settings,
              const LineOut& out, const LineOut& err) {
  ReaderOptions o;
  std::string error;
  if (!ParseReaderOptions(args, &o, &error)) {
    // A call without arguments gets the usage line alone, without an error message.
    if (!args.empty()) err("kivoread: " + error);
    err(kUsage);
    return kExitUsage;
  }
  if (o.help) {
    out(HelpText());
    return kExitDone;
  }
  if (o.version) {
    out("kivoread 1.0b");
    return kExitDone;
  }
  ReaderSettings s = settings;
  if (o.raw) s.form = OutputForm::kRaw;
  // The form of the original settings is passed as the typed form, while s may have been switched
  // to raw.
  Reader reader(o, s, settings.form, out, err);
  return reader.Run();
}

}  // namespace reader
