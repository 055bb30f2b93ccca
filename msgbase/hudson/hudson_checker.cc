/*
 * Reads the files of a base whole into memory, then either decodes them into one structure or
 * compares them with each other. Both public functions start from the same raw bytes, and the
 * checker goes on to the decoded messages only once the file sizes agree. It then reads the files
 * a second time, so nothing may write to the base while a check runs. Problems are gathered as
 * text rather than thrown, so one run can report several.
 */
#include "msgbase/hudson/hudson_checker.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "msgbase/hudson/hudson_files.h"
#include "msgbase/text_date.h"
#include "msgbase/check_files.h"

namespace msgbase::hudson_check {

using namespace msgbase::hudson;

namespace {

// The file of that name in dir, in whatever case it was made; empty when none.
std::string FindFile(const std::string& dir, const std::string& name) {
  for (const std::string& entry : DirectoryNames(dir)) {
    if (entry.size() != name.size()) continue;
    bool same = true;
    // The equal lengths keep entry[i] in range. The casts matter because std::tolower is undefined
    // for a negative char.
    for (size_t i = 0; i < name.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(entry[i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (same) return dir + "/" + entry;
  }
  return "";
}

// An empty file and a missing one both give an empty vector; only *exists tells them apart. A
// directory of that name counts as missing.
std::vector<uint8_t> Contents(const std::string& dir, const std::string& name, bool* exists) {
  std::string path = FindFile(dir, name);
  *exists = !path.empty() && !IsDirectoryPath(path);
  if (!*exists) return std::vector<uint8_t>();
  return ReadFileBytes(path);
}

std::vector<uint16_t> ExportList(const std::string& dir, const char* name) {
  bool exists = false;
  std::vector<uint8_t> bytes = Contents(dir, name, &exists);
  std::vector<uint16_t> entries;
  // Writing the bound as i + 1 drops an odd last byte and is also right for an empty file: 5 bytes
  // give the entries at 0 and 2.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) entries.push_back(msgbase::GetU16(&bytes[i]));
  return entries;
}

// The flags are kept beside the bytes because a base without messages has zero-length files and is
// still complete.
struct Raw {
  bool info_exists = false, header_exists = false, text_exists = false, index_exists = false,
       to_index_exists = false;
  std::vector<uint8_t> info, headers, text, index, to_index;
};

Raw ReadRaw(const std::string& dir) {
  Raw r;
  r.info = Contents(dir, kInfoName, &r.info_exists);
  r.headers = Contents(dir, kHeaderName, &r.header_exists);
  r.text = Contents(dir, kTextName, &r.text_exists);
  r.index = Contents(dir, kIndexName, &r.index_exists);
  r.to_index = Contents(dir, kToIndexName, &r.to_index_exists);
  return r;
}

std::string Text(const uint8_t* field, size_t capacity) {
  return msgbase::GetPascalText(field, capacity);
}

}  // namespace

HudsonContents ReadHudsonBase(const std::string& dir) {
  HudsonContents c;
  Raw r = ReadRaw(dir);
  // A short record leaves the counters as constructed, since decoding it would read past the
  // buffer.
  if (r.info.size() >= kInfoSize) DecodeInfo(r.info.data(), &c.info);
  size_t n = r.headers.size() / kHeaderSize;
  size_t blocks = r.text.size() / kBlockSize;
  for (size_t i = 0; i < n; ++i) {
    HudsonMessage m;
    m.record = static_cast<uint32_t>(i);
    DecodeHeader(&r.headers[i * kHeaderSize], &m.header);
    m.to = Text(m.header.to_name.data(), kNameCapacity);
    m.from = Text(m.header.from_name.data(), kNameCapacity);
    m.subject = Text(m.header.subject.data(), kSubjectCapacity);
    m.date = Text(m.header.date.data(), kDateCapacity);
    m.time = Text(m.header.time.data(), kTimeCapacity);
    // The chain is clipped to the blocks that were read: with first block 10, count 3 and 12
    // blocks in the file, 10 and 11 are joined and 12 is skipped.
    for (size_t b = m.header.first_block;
         b < size_t{m.header.first_block} + m.header.block_count && b < blocks; ++b) {
      const uint8_t* block = &r.text[b * kBlockSize];
      // The first byte of a block is its text length, so unused bytes after the text stay out.
      m.text.append(reinterpret_cast<const char*>(block + 1), block[0]);
    }
    c.messages.push_back(m);
  }
  c.echomail = ExportList(dir, kEchoMailName);
  c.netmail = ExportList(dir, kNetMailName);
  return c;
}

std::vector<std::string> CheckHudsonBase(const std::string& dir) {
  std::vector<std::string> problems;
  auto problem = [&problems](const std::string& s) { problems.push_back(s); };
  Raw r = ReadRaw(dir);
  if (!r.info_exists || !r.header_exists || !r.text_exists || !r.index_exists ||
      !r.to_index_exists) {
    problem("a file of the base is missing");
    return problems;
  }
  if (r.info.size() != kInfoSize) problem("msginfo.bbs is " + std::to_string(r.info.size()) + " bytes");
  if (r.headers.size() % kHeaderSize != 0) problem("msghdr.bbs holds a partial record");
  if (r.text.size() % kBlockSize != 0) problem("msgtxt.bbs holds a partial block");
  size_t n = r.headers.size() / kHeaderSize;
  if (r.index.size() != n * kIndexSize) problem("msgidx.bbs does not hold one record per header");
  if (r.to_index.size() != n * kToIndexSize) {
    problem("msgtoidx.bbs does not hold one record per header");
  }
  // The loop below indexes the index and recipient bytes by header record number without a bounds
  // check, so it may run only when the sizes match.
  if (!problems.empty()) return problems;

  HudsonContents c = ReadHudsonBase(dir);
  size_t blocks = r.text.size() / kBlockSize;
  // One slot per text block holds the record that claimed it; UINT32_MAX marks a block nobody has
  // claimed.
  std::vector<uint32_t> owner(blocks, UINT32_MAX);
  uint32_t last_number = 0;
  uint32_t highest = 0;
  uint32_t total = 0;
  std::map<int, uint32_t> per_board;
  for (const HudsonMessage& m : c.messages) {
    const HeaderRecord& h = m.header;
    std::string at = "msghdr.bbs record " + std::to_string(m.record) + " (offset " +
                     std::to_string(uint64_t{m.record} * kHeaderSize) + "): ";
    bool deleted = h.attributes & kAttrDeleted;
    IndexRecord idx;
    DecodeIndex(&r.index[m.record * kIndexSize], &idx);
    // Deleting changes the number only in the index, the header keeps its own: deleted message 12
    // on board 3 must be indexed as (65535,3).
    uint16_t want_number = deleted ? kDeletedNumber : h.number;
    if (idx.number != want_number || idx.board != h.board) {
      problem(at + "index record (" + std::to_string(idx.number) + "," + std::to_string(idx.board) +
              ") does not match the header (" + std::to_string(h.number) + "," +
              std::to_string(h.board) + ")");
    }
    std::string to = Text(&r.to_index[m.record * kToIndexSize], kNameCapacity);
    // Deleted is tested before received, the same order WriteCurrentRecords uses, so a message
    // with both flags must carry the deleted mark.
    bool to_ok = deleted ? to == "* Deleted *"
                         : (to == m.to || ((h.attributes & kAttrReceived) && to == "* Received *"));
    if (!to_ok) problem(at + "recipient record \"" + to + "\" but the header says \"" + m.to + "\"");
    // Deleted messages take part here and in the highest number, but not in the totals. Numbers 5,
    // 9, 7 report the 7, and the next is then compared with 7 while the highest stays 9.
    if (h.number <= last_number) problem(at + "number " + std::to_string(h.number) + " does not rise");
    last_number = h.number;
    highest = std::max<uint32_t>(highest, h.number);
    if (!deleted) {
      ++total;
      ++per_board[h.board];
    }
    if (h.block_count < 1 || h.block_count > kMaxBlocks) {
      problem(at + std::to_string(h.block_count) + " text blocks");
    }
    if (size_t{h.first_block} + h.block_count > blocks) {
      problem(at + "text blocks run past the end of msgtxt.bbs");
      // Going on would index owner and the text past their ends, so this message claims no blocks.
      continue;
    }
    for (size_t b = h.first_block; b < size_t{h.first_block} + h.block_count; ++b) {
      if (owner[b] != UINT32_MAX) {
        problem(at + "text block " + std::to_string(b) + " also belongs to record " +
                std::to_string(owner[b]));
      }
      // The later record takes over the claim: if records 2, 5 and 8 share a block, 5 is reported
      // against 2 and 8 against 5.
      owner[b] = m.record;
      bool last = b + 1 == size_t{h.first_block} + h.block_count;
      if (!last && r.text[b * kBlockSize] != kBlockText) {
        problem(at + "text block " + std::to_string(b) + " is not full");
      }
    }
  }
  if (c.info.high_number != highest) {
    problem("highest number is " + std::to_string(c.info.high_number) + ", the headers go to " +
            std::to_string(highest));
  }
  if (c.info.total != total) {
    problem("total is " + std::to_string(c.info.total) + ", " + std::to_string(total) +
            " messages are there");
  }
  for (int b = 1; b <= kBoards; ++b) {
    // Boards without messages are expected to count 0, so a leftover count is reported too. Boards
    // are numbered from 1, the array from 0.
    uint32_t want = per_board.count(b) ? per_board[b] : 0;
    if (c.info.board_count[b - 1] != want) {
      problem("board " + std::to_string(b) + " count is " +
              std::to_string(c.info.board_count[b - 1]) + ", " + std::to_string(want) +
              " messages are there");
    }
  }
  for (const auto* list : {&c.echomail, &c.netmail}) {
    for (uint16_t e : *list) {
      // Entries are record numbers from 0, so with 3 headers an entry of 3 is already out of
      // range. An entry naming a deleted message passes.
      if (e >= n) problem("export list entry " + std::to_string(e) + " names no header");
    }
  }
  return problems;
}

}  // namespace msgbase::hudson_check
