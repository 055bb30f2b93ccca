/*
 * Sets up, fills and counts message areas in five formats for the benchmarks. PrepareArea has to
 * run before FillArea, and CountAreaMessages reads the result back. BenchAreaId gives the id under
 * which MsgBase opens an area, so the files made, filled and counted are the same ones. FillArea
 * saves through MsgBase for JAM, Squish and Ezycom, but encodes Hudson and Fido records here and
 * writes them straight to disk. The header values therefore stand in three places (FillHeader,
 * FillHudson and FillFido), and a change to sender, date or address must be made in each.
 */
#include "bench/support/bench_areas.h"

#include <algorithm>
#include <fstream>

#include "bench/support/report_text.h"
#include "msgbase/area/area_factory.h"
#include "msgbase/fido/fido_header.h"
#include "msgbase/fido/fido_number_map.h"
#include "msgbase/hudson/hudson_records.h"
#include "msgbase/shared_file.h"
#include "msgbase/text_date.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace kivo_bench {

namespace {

void FillHeader(msgbase::MsgBase& base) {
  base.SetMailKind(msgbase::kMailEcho);
  base.PutFromName("Kivo");
  base.PutToName("All");
  base.PutSubject("Statistics");
  base.PutPrivateFlag(false);
  base.PutDateText("03-17-26");
  base.PutTimeText("06:30:00");
  base.PutLocalFlag(true);
  base.PutEchoFlag(false);
  base.PutOrigAddr({2, 200, 300, 0});
  base.PutDestAddr({2, 200, 0, 0});
}

// An empty vector counts as written and never reaches Write, so its possibly null data pointer is
// not passed on.
bool AppendBytes(platform::File& f, const std::vector<uint8_t>& bytes) {
  return bytes.empty() || f.Write(bytes.data(), bytes.size()).ok();
}

// Appends count messages of board 1 to the Hudson files in dir (created when
// missing), as a BBS would have left them: the counters, one header, one index
// and one recipient record per message and its text blocks.
bool FillHudson(const std::string& dir, uint32_t count, const std::string& text) {
  using namespace msgbase::hudson;
  // Message numbers are 16 bits wide in the records; a count this large is refused before any file
  // is touched.
  if (count > 65000) return false;
  {
    // Let the format create its empty files (and so check they are what it opens).
    msgbase::MsgBaseRef base;
    if (!msgbase::OpenMessageArea(BenchAreaId('H', dir), base)) return false;
    if (!msgbase::CloseMessageArea(base)) return false;
  }
  const std::string d = dir + "/";
  platform::File info_file, hdr, txt, idx, toidx;
  if (!info_file.Open(d + "msginfo.bbs", platform::kOpenReadWriteDenyNone).ok() ||
      !hdr.Open(d + "msghdr.bbs", platform::kOpenReadWriteDenyNone).ok() ||
      !txt.Open(d + "msgtxt.bbs", platform::kOpenReadWriteDenyNone).ok() ||
      !idx.Open(d + "msgidx.bbs", platform::kOpenReadWriteDenyNone).ok() ||
      !toidx.Open(d + "msgtoidx.bbs", platform::kOpenReadWriteDenyNone).ok()) {
    return false;
  }
  uint8_t info_bytes[kInfoSize];
  // The counters are read once, advanced in memory with each message and written back only after
  // the last batch.
  if (!info_file.ReadExact(info_bytes, kInfoSize).ok()) return false;
  InfoRecord info;
  DecodeInfo(info_bytes, &info);
  uint64_t hdr_size = 0, txt_size = 0;
  if (!hdr.Size(&hdr_size).ok() || !txt.Size(&txt_size).ok()) return false;
  // Every file but the counters is placed at its end here, because the batches below only call
  // Write and rely on the position to append.
  if (!hdr.Seek(hdr_size).ok() || !txt.Seek(txt_size).ok()) return false;
  uint64_t idx_size = 0, toidx_size = 0;
  if (!idx.Size(&idx_size).ok() || !toidx.Size(&toidx_size).ok()) return false;
  if (!idx.Seek(idx_size).ok() || !toidx.Seek(toidx_size).ok()) return false;

  // The text blocks of one message, the same for every message.
  std::vector<uint8_t> blocks;
  // Each block is a length byte, up to kBlockText characters and zero padding. A text of 2 *
  // kBlockText + 10 characters gives three blocks with lengths kBlockText, kBlockText and 10. The
  // test for empty blocks lets an empty text through once, so that a message has at least one
  // block, of length 0.
  for (size_t at = 0; at < text.size() || blocks.empty(); at += kBlockText) {
    const size_t n = std::min(kBlockText, text.size() - std::min(text.size(), at));
    std::vector<uint8_t> block(kBlockSize, 0);
    block[0] = static_cast<uint8_t>(n);
    std::copy_n(text.begin() + static_cast<long>(at), n, block.begin() + 1);
    blocks.insert(blocks.end(), block.begin(), block.end());
    // Text that does not fit into kMaxBlocks blocks is left out, and the fill still succeeds.
    if (blocks.size() / kBlockSize == kMaxBlocks) break;
  }
  const uint16_t block_count = static_cast<uint16_t>(blocks.size() / kBlockSize);
  // Keeps first_block within the 16 bits of its header field. In an empty file, 20,000 messages of
  // three blocks need 60,000 and pass; 22,000 need 66,000 and are refused. The product is taken in
  // 64 bits so that it cannot overflow.
  if (txt_size / kBlockSize + uint64_t{count} * block_count > 65280) return false;

  // In batches, so that memory stays small.
  constexpr uint32_t kBatch = 1000;
  uint32_t first_block = static_cast<uint32_t>(txt_size / kBlockSize);
  for (uint32_t done = 0; done < count;) {
    // A count of 2,500 runs as batches of 1,000, 1,000 and 500.
    const uint32_t n = std::min(kBatch, count - done);
    std::vector<uint8_t> headers(size_t{n} * kHeaderSize), index(size_t{n} * kIndexSize),
        to_index(size_t{n} * kToIndexSize), texts;
    texts.reserve(size_t{n} * blocks.size());
    for (uint32_t i = 0; i < n; ++i) {
      HeaderRecord h;
      // high_number is moved on at the end of each round, so numbering continues across batches
      // and after messages that were there before.
      h.number = static_cast<uint16_t>(info.high_number + 1);
      h.first_block = static_cast<uint16_t>(first_block);
      h.block_count = block_count;
      h.board = 1;
      h.attributes = kAttrLocal;
      h.orig_zone = 2;
      h.orig_net = 200;
      h.orig_node = 300;
      h.dest_zone = 2;
      h.dest_net = 200;
      msgbase::PutPascalText(h.time.data(), kTimeCapacity, "06:30");
      msgbase::PutPascalText(h.date.data(), kDateCapacity, "03-17-26");
      msgbase::PutPascalText(h.to_name.data(), kNameCapacity, "All");
      msgbase::PutPascalText(h.from_name.data(), kNameCapacity, "Kivo");
      msgbase::PutPascalText(h.subject.data(), kSubjectCapacity, "Statistics");
      EncodeHeader(h, &headers[size_t{i} * kHeaderSize]);
      // The recipient record is the header's name field, copied as it was encoded.
      std::copy(h.to_name.begin(), h.to_name.end(), &to_index[size_t{i} * kToIndexSize]);
      EncodeIndex(IndexRecord{h.number, 1}, &index[size_t{i} * kIndexSize]);
      texts.insert(texts.end(), blocks.begin(), blocks.end());
      first_block += block_count;
      info.high_number = h.number;
      // A low number of 0 means that none has been set yet; only then does the first message
      // written here supply it.
      if (info.low_number == 0) info.low_number = h.number;
      ++info.total;
      // Boards count from 1 and this array from 0, so element 0 belongs to board 1.
      ++info.board_count[0];
    }
    if (!AppendBytes(hdr, headers) || !AppendBytes(idx, index) || !AppendBytes(toidx, to_index) ||
        !AppendBytes(txt, texts)) {
      return false;
    }
    done += n;
  }
  // Counters go out last: if appending fails earlier, the function returns with the old counters
  // still in the file.
  EncodeInfo(info, info_bytes);
  return info_file.Seek(0).ok() && info_file.Write(info_bytes, kInfoSize).ok() &&
         info_file.Close().ok() && hdr.Close().ok() && txt.Close().ok() && idx.Close().ok() &&
         toidx.Close().ok();
}

// Writes count messages into the *.msg directory dir, numbered on from its
// highest number (2 in an empty one), each file a header and the text with its
// NUL, as a tosser leaves them. (A post reads the whole directory to number its
// message, so filling through MsgBase would take a time growing with the
// square of the count.)
bool FillFido(const std::string& dir, uint32_t count, const std::string& text) {
  msgbase::FidoNumberMap map;
  if (!map.ok() || map.Scan(dir) != 0) return false;
  uint32_t first = map.Highest() == 0 ? 2 : map.Highest() + 1;
  // The last file is number first + count - 1, which may equal the limit but not pass it. With
  // first 11 and count 5 the files are 11 to 15, and 16 is compared with the limit plus one.
  if (first + count > msgbase::kFidoHighestScanned + 1) return false;
  msgbase::FidoHeader h;
  h.from = "Kivo";
  h.to = "All";
  h.subject = "Statistics";
  h.date_text = "17 Mar 26  06:30:00";
  h.orig_net = 200;
  h.orig_node = 300;
  h.dest_net = 200;
  h.attributes = msgbase::kFidoAttrLocal;
  std::string bytes(msgbase::kFidoHeaderSize, '\0');
  // Header, text and NUL are put together once; the files differ only in their names.
  msgbase::EncodeFidoHeader(h, reinterpret_cast<uint8_t*>(bytes.data()));
  bytes += text;
  bytes += '\0';
  // Written by the standard library: the platform's create looks for the name
  // in every case first, which reads the whole directory for a new name.
  for (uint32_t i = 0; i < count; ++i) {
    std::ofstream out(dir + "/" + std::to_string(first + i) + ".msg", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) return false;
  }
  return true;
}

}  // namespace

// The list is built on the first call and lives until the program ends, which keeps the pointers
// from FindBenchFormat valid.
const std::vector<BenchFormat>& BenchFormats() {
  static const std::vector<BenchFormat> formats = {
      {'H', "Hudson", 60000}, {'J', "JAM", 100000},    {'S', "Squish", 100000},
      {'F', "Fido", 30000},   {'E', "Ezycom", 100000},
  };
  return formats;
}

const BenchFormat* FindBenchFormat(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  for (const BenchFormat& f : BenchFormats()) {
    if (f.letter == letter) return &f;
  }
  return nullptr;
}

// For directory /tmp/b, 'H' gives "H001/tmp/b/" and 'J' gives "J/tmp/b/area". Only capital letters
// are known here, so callers pass the letter of a BenchFormat; any other gives an empty id.
std::string BenchAreaId(char letter, const std::string& dir) {
  switch (letter) {
    case 'H': return "H001" + dir + "/";
    case 'J': return "J" + dir + "/area";
    case 'S': return "S" + dir + "/area";
    case 'F': return "F" + dir;
    case 'E': return "E0001" + dir + "/";
    default: return std::string();
  }
}

// The directory is made before the letter is looked at, so an unknown letter returns false but
// leaves dir behind.
bool PrepareArea(char letter, const std::string& dir) {
  if (!msgbase::MakePath(dir)) return false;
  switch (letter) {
    case 'H':
    case 'F': return true;
    case 'E': return msgbase::MakePath(dir + "/AREA1");
    case 'J':
    case 'S': {
      msgbase::MsgBaseRef base;
      if (!msgbase::MakeMessageBase(BenchAreaId(letter, dir), base)) return false;
      // The outcome is kept in ok so that the base is disposed of whether or not the files could
      // be made.
      const bool ok = base->CreateArea(0, 0) == 0;
      msgbase::DisposeMessageBase(base);
      return ok;
    }
    default: return false;
  }
}

bool FillArea(char letter, const std::string& dir, uint32_t count, const std::string& text) {
  if (count == 0) return true;
  if (letter == 'H') return FillHudson(dir, count, text);
  if (letter == 'F') return FillFido(dir, count, text);
  msgbase::MsgBaseRef base;
  if (!msgbase::OpenMessageArea(BenchAreaId(letter, dir), base)) return false;
  // Failing to get the lock does not stop the fill; it is remembered so that only a lock actually
  // held is released.
  const bool locked = base->LockArea();
  bool ok = true;
  for (uint32_t i = 0; i < count && ok; ++i) {
    base->BeginNewMessage();
    base->AppendText(text);
    FillHeader(*base);
    ok = base->SaveMessage() == 0;
  }
  if (locked && !base->UnlockArea()) ok = false;
  // The close stands before ok, since the other order would skip it after a failed save and leave
  // the area open.
  return msgbase::CloseMessageArea(base) && ok;
}

long CountAreaMessages(char letter, const std::string& dir) {
  msgbase::MsgBaseRef base;
  if (!msgbase::OpenMessageArea(BenchAreaId(letter, dir), base)) return -1;
  const long n = static_cast<long>(base->CountMessages());
  msgbase::CloseMessageArea(base);
  return n;
}

}  // namespace kivo_bench
