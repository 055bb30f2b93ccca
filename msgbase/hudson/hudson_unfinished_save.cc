// Taking back what a writer that died inside its save left behind.
//
// A save appends the text blocks, the header, the recipient record, the index
// record and the export entry, and writes the counters last, just before the
// lock is released. A writer killed in between (or a machine that went down)
// leaves records the counters do not include: msghdr.bbs, msgtoidx.bbs and
// msgidx.bbs of different lengths (every later open would call the base
// inconsistent), or a whole message numbered above the highest number (the next
// save would give its number again). Under the lock no other writer is between
// two records, so everything behind the last message the counters include is
// such a leftover. Whole messages among them (all their records and their
// text there) are counted: the counters take them in. The rest is cut off,
// msgtxt.bbs back to the first block of the first header cut, and export
// entries naming cut records are taken off the ends of the export lists. Text
// blocks of a writer killed before its header are not known as such (another
// program may have put a rewritten text behind the last one) and stay, unused.
#include <algorithm>

#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_files.h"
#include "msgbase/text_date.h"

namespace msgbase {

using namespace hudson;

bool HudsonBase::ReadHeaderAt(uint64_t record, HeaderRecord* out) {
  uint8_t bytes[kHeaderSize];
  if (!Check(SeekChecked(header_file_, record)) || !Check(ReadBlockRetry(header_file_, bytes, 1))) return false;
  DecodeHeader(bytes, out);
  return true;
}

// Drops the entries at the end of one export list that name records from
// first_cut on.
uint16_t HudsonBase::TrimExportList(const char* list_name, uint64_t first_cut) {
  std::string name = HudsonFileName(directory_, list_name);
  if (!FileExists(name)) return 0;
  SharedFile list;
  Check(AssignChecked(list, name));
  if (!Check(ResetRetry(list, kExportEntrySize, kModeReadWriteDenyNone))) return LastFileError();
  uint64_t entries = 0;
  bool ok = Check(FileSizeChecked(list, &entries));
  uint64_t keep = entries;
  while (ok && keep > 0) {
    uint8_t entry[kExportEntrySize];
    ok = Check(SeekChecked(list, keep - 1)) && Check(ReadBlockRetry(list, entry, 1));
    if (!ok || GetU16(entry) < first_cut) break;
    --keep;
  }
  if (ok && keep < entries) ok = Check(SeekChecked(list, keep)) && Check(TruncateChecked(list));
  uint16_t result = ok ? 0 : LastFileError();
  if (!Check(CloseChecked(list)) && result == 0) result = LastFileError();
  return result;
}

uint16_t HudsonBase::TakeBackUnfinishedSave(bool* counted_more) {
  *counted_more = false;
  uint64_t bytes[4] = {0, 0, 0, 0};
  SharedFile* files[] = {&header_file_, &to_index_, &index_, &text_file_};
  const size_t sizes[] = {kHeaderSize, kToIndexSize, kIndexSize, kBlockSize};
  for (int i = 0; i < 4; ++i) {
    platform::IoStatus st = files[i]->handle.Size(&bytes[i]);
    if (!st.ok()) return st.code();
  }
  const uint64_t headers = bytes[0] / kHeaderSize;
  const uint64_t to_index = bytes[1] / kToIndexSize;
  const uint64_t index = bytes[2] / kIndexSize;
  // keep: the headers up to the last one the counters include.
  uint64_t keep = headers;
  HeaderRecord last;
  while (keep > 0) {
    if (!ReadHeaderAt(keep - 1, &last)) return LastFileError();
    if (last.number <= counters_.high_number) break;
    --keep;
  }
  // A save writes the header first, then the recipient and index records: a
  // dead writer's records lie between keep and the header count. Anything else
  // (a counted message without its records, records beyond the headers) is not
  // a dead writer's and is left for the open to call inconsistent.
  if (to_index < keep || index < keep || to_index > headers || index > headers) return 0;

  // Whole messages behind the counters (all three records there, the text
  // inside msgtxt.bbs, the numbers rising) are counted instead: the writer
  // died after writing them, before the counters, and nothing of them is lost.
  const uint64_t all_three = std::min({headers, to_index, index});
  const uint64_t text_blocks = bytes[3] / kBlockSize;
  while (keep < all_three) {
    HeaderRecord h;
    if (!ReadHeaderAt(keep, &h)) return LastFileError();
    const bool rising = keep == 0 || h.number > last.number;
    if (!rising || h.number == 0xFFFF || h.block_count == 0 || h.block_count > kMaxBlocks ||
        uint64_t{h.first_block} + h.block_count > text_blocks) {
      break;
    }
    counters_.high_number = h.number;
    if ((h.attributes & kAttrDeleted) == 0) {
      counters_.total = static_cast<uint16_t>(counters_.total + 1);
      if (h.board >= 1 && h.board <= kBoards) {
        uint16_t& count = counters_.board_count[h.board - 1];
        count = static_cast<uint16_t>(count + 1);
      }
    }
    *counted_more = true;
    last = h;
    ++keep;
  }
  bool whole = true;
  for (int i = 0; i < 3; ++i) whole = whole && bytes[i] == keep * sizes[i];
  if (whole && bytes[3] % kBlockSize == 0) return 0;

  // msgtxt.bbs: back to where the first cut message's text began, unless that
  // lies inside the texts of the messages kept.
  uint64_t text_keep = bytes[3] / kBlockSize;
  if (keep < headers) {
    HeaderRecord first_cut;
    if (!ReadHeaderAt(keep, &first_cut)) return LastFileError();
    uint64_t kept_end = keep > 0 ? uint64_t{last.first_block} + last.block_count : 0;
    if (first_cut.first_block >= kept_end && first_cut.first_block <= text_keep) {
      text_keep = first_cut.first_block;
    }
  }
  const uint64_t keep_records[] = {keep, keep, keep, text_keep};
  for (int i = 0; i < 4; ++i) {
    if (bytes[i] == keep_records[i] * sizes[i]) continue;
    if (!Check(SeekChecked(*files[i], keep_records[i])) || !Check(TruncateChecked(*files[i]))) return LastFileError();
  }
  if (keep < headers) {
    for (const char* list : {kEchoMailName, kNetMailName}) {
      uint16_t rc = TrimExportList(list, keep);
      if (rc != 0) return rc;
    }
  }
  return 0;
}

}  // namespace msgbase
