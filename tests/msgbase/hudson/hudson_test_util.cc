/*
 * Sets up bases for the Hudson tests by two routes and captures their files for comparison. One
 * route drives a HudsonBase as a caller would: make it, open it, fill in a message between
 * BeginNewMessage and SaveMessage. The other bypasses that class and encodes the five files
 * straight from a list of records, so a test can choose boards, numbers and deleted marks freely.
 * It must therefore keep headers, both indexes and the counters in step by itself.
 */
#include "tests/msgbase/hudson/hudson_test_util.h"

#include <filesystem>

#include "msgbase/hudson/hudson_records.h"
#include "msgbase/text_date.h"
#include "tests/support/temp_dir.h"

namespace kivo_test {

using namespace msgbase::hudson;

std::unique_ptr<msgbase::HudsonBase> MakeHudson(const std::string& dir, int board) {
  auto base = std::make_unique<msgbase::HudsonBase>();
  std::string digits = std::to_string(board);
  while (digits.size() < 3) digits = "0" + digits;
  // The board travels in front of the path, padded to three digits: board 5 in /tmp/a gives
  // 005/tmp/a.
  base->SetAreaPath(digits + dir);
  return base;
}

uint16_t PostMessage(msgbase::HudsonBase& base, const TestMessage& m) {
  base.BeginNewMessage();
  for (const std::string& line : m.lines) {
    if (!line.empty() && line[0] == '\x01') {
      base.AppendControlLine(line);
    } else {
      base.AppendLine(line);
    }
  }
  base.SetMailKind(m.kind);
  base.PutFromName(m.from);
  base.PutToName(m.to);
  base.PutSubject(m.subject);
  base.PutPrivateFlag(m.private_flag);
  // Fixed stamps, so tests can compare the stored date and time with constants.
  base.PutDateText("03-07-95");
  base.PutTimeText("09:05:02");
  base.PutLocalFlag(true);
  base.PutEchoFlag(m.echo);
  base.PutOrigAddr(m.orig);
  base.PutDestAddr(m.dest);
  return base.SaveMessage();
}

void WriteRawBase(const std::string& dir, const std::vector<RawMessage>& messages) {
  MakeDir(dir);
  InfoRecord info;
  info.low_number = 1;
  std::vector<uint8_t> headers, text, index, to_index;
  for (const RawMessage& m : messages) {
    HeaderRecord h;
    h.number = m.number;
    h.board = m.board;
    h.attributes = m.attributes;
    h.first_block = static_cast<uint16_t>(text.size() / kBlockSize);
    // Rounds up to whole blocks: 700 characters take (700 + 254) / 255 = 3, holding 255, 255 and
    // 190. An empty text still gets one block, with length 0.
    size_t blocks = m.text.empty() ? 1 : (m.text.size() + kBlockText - 1) / kBlockText;
    h.block_count = static_cast<uint16_t>(blocks);
    for (size_t b = 0; b < blocks; ++b) {
      std::string piece = m.text.substr(std::min(m.text.size(), b * kBlockText), kBlockText);
      std::vector<uint8_t> block(kBlockSize, 0);
      block[0] = static_cast<uint8_t>(piece.size());
      std::copy(piece.begin(), piece.end(), block.begin() + 1);
      text.insert(text.end(), block.begin(), block.end());
    }
    msgbase::PutPascalText(h.to_name.data(), kNameCapacity, m.to);
    msgbase::PutPascalText(h.from_name.data(), kNameCapacity, "Kivo");
    msgbase::PutPascalText(h.subject.data(), kSubjectCapacity, "Raw");
    msgbase::PutPascalText(h.date.data(), kDateCapacity, "03-07-95");
    msgbase::PutPascalText(h.time.data(), kTimeCapacity, "09:05");
    uint8_t record[kHeaderSize];
    EncodeHeader(h, record);
    headers.insert(headers.end(), record, record + kHeaderSize);
    // A deleted message keeps its number and addressee in the header, next to the attribute bit;
    // only the two index files replace them with the deleted marks.
    bool deleted = m.attributes & kAttrDeleted;
    uint8_t idx[kIndexSize];
    EncodeIndex(IndexRecord{deleted ? kDeletedNumber : m.number, m.board}, idx);
    index.insert(index.end(), idx, idx + kIndexSize);
    uint8_t to[kToIndexSize] = {};
    msgbase::PutPascalText(to, kNameCapacity, deleted ? "* Deleted *" : m.to);
    to_index.insert(to_index.end(), to, to + kToIndexSize);
    if (m.number > info.high_number) info.high_number = m.number;
    if (!deleted) {
      ++info.total;
      // Boards 0 and 255 have no counter, so their messages count in the total alone.
      if (m.board >= 1 && m.board <= kBoards) ++info.board_count[m.board - 1];
    }
  }
  std::vector<uint8_t> info_bytes(kInfoSize);
  EncodeInfo(info, info_bytes.data());
  WriteBytes(dir + "/msginfo.bbs", info_bytes);
  WriteBytes(dir + "/msghdr.bbs", headers);
  WriteBytes(dir + "/msgtxt.bbs", text);
  WriteBytes(dir + "/msgidx.bbs", index);
  WriteBytes(dir + "/msgtoidx.bbs", to_index);
}

std::map<std::string, std::vector<uint8_t>> Snapshot(const std::string& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const std::string& name : ListDir(dir)) {
    // A save test puts a directory where a file belongs; it has no bytes to compare.
    if (std::filesystem::is_directory(dir + "/" + name)) continue;
    files[name] = ReadBytes(dir + "/" + name);
  }
  return files;
}

}  // namespace kivo_test
