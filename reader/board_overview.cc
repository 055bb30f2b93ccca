/*
 * Prints a heading, one row per board that holds messages, and a closing line of totals. Hudson
 * counts come from a single info record, while for Ezycom each board is opened in turn and its
 * headers are walked. Both paths look for the base first, so a wrong directory gives one line on
 * err and kExitNotFound before anything reaches out.
 */
#include "reader/board_overview.h"

#include <cstdint>

#include "msgbase/area/area_factory.h"
#include "msgbase/ezycom/ezycom_names.h"
#include "msgbase/hudson/hudson_files.h"
#include "msgbase/hudson/hudson_records.h"
#include "msgbase/shared_file.h"
#include "msgbase/text_date.h"
#include "reader/reader_run.h"

namespace reader {

namespace {

void Row(const TextOut& out, const std::string& id, uint32_t count) {
  out(msgbase::PadRight(id, ' ', 8) + " " + msgbase::PadLeft(std::to_string(count), ' ', 6) +
      (count == 1 ? " message" : " messages"));
}

int HudsonBoards(const std::string& dir, const TextOut& out, const TextOut& err) {
  uint8_t record[msgbase::hudson::kInfoSize];
  const std::string info = msgbase::hudson::HudsonFileName(dir, msgbase::hudson::kInfoName);
  if (!msgbase::ReadRecordAt(info, record, sizeof record, 0)) {
    err("No such area: H" + dir + " (" + info + " cannot be read)");
    return kExitNotFound;
  }
  msgbase::hudson::InfoRecord counters;
  msgbase::hudson::DecodeInfo(record, &counters);
  out("Hudson base " + dir);
  uint32_t boards = 0;
  for (int b = 1; b <= msgbase::hudson::kBoards; ++b) {
    // Boards are numbered from 1 but the array from 0: board 1 is board_count[0].
    uint16_t n = counters.board_count[static_cast<size_t>(b - 1)];
    if (n == 0) continue;
    Row(out, "H" + msgbase::PadLeft(std::to_string(b), '0', 3), n);
    ++boards;
  }
  // The message total is the record's own counter, not a sum of the rows above, so the two can
  // differ if the counters disagree.
  out(std::to_string(boards) + (boards == 1 ? " board" : " boards") + ", " +
      std::to_string(counters.total) + " messages");
  return kExitDone;
}

int EzycomBoards(const std::string& root, const TextOut& out, const TextOut& err) {
  // Either file is enough to accept the root as a base; it is refused only when both are absent.
  if (!msgbase::FileExists(msgbase::EzycomCountPath(root)) &&
      !msgbase::FileExists(msgbase::EzycomExportPath(root))) {
    err("No such area: E" + root + " (no Ezycom base there)");
    return kExitNotFound;
  }
  out("Ezycom base " + root);
  uint32_t boards = 0, total = 0;
  for (uint16_t b = msgbase::kEzycomFirstBoard; b <= msgbase::kEzycomLastBoard; ++b) {
    const std::string id = "E" + msgbase::PadLeft(std::to_string(b), '0', 4) + root;
    msgbase::MsgBaseRef base;
    // A board that cannot be set up, does not exist or fails to open is passed over without a
    // message and is missing from the totals.
    if (!msgbase::MakeMessageBase(id, base) || !base->AreaExists()) continue;
    // Set before OpenArea so that the mode is already in force when the board is opened.
    base->SetReadOnly(true);
    if (base->OpenArea() != 0) continue;
    uint32_t n = 0;
    base->SeekFrom(0);
    while (base->SeekSucceeded()) {
      // The header has to be loaded at each position before its deleted flag is asked for.
      base->LoadHeader();
      if (!base->HasDeletedFlag()) ++n;
      base->SeekForward();
    }
    // Closing comes before the test for zero, so boards without messages are closed as well.
    msgbase::CloseMessageArea(base);
    if (n == 0) continue;
    Row(out, "E" + msgbase::PadLeft(std::to_string(b), '0', 4), n);
    ++boards;
    total += n;
  }
  out(std::to_string(boards) + (boards == 1 ? " board" : " boards") + ", " + std::to_string(total) +
      " messages");
  return kExitDone;
}

}  // namespace

int ListBoards(const std::string& area_id, Format format, const TextOut& out, const TextOut& err) {
  std::string place = area_id.substr(1);
  if (format == Format::kHudson) return HudsonBoards(place, out, err);
  // Every format but Hudson ends up here, so callers must pass only Hudson or Ezycom.
  return EzycomBoards(place, out, err);
}

}  // namespace reader
