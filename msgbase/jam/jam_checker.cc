/*
 * Reads an area's four files whole into memory, splits them into records, then tests those records
 * against each other. LoadJamArea never stops at the first fault: it notes what it could not read
 * in the image's problems and keeps what it parsed before that point. CheckJamArea starts its
 * report from those notes and goes through the messages in header-file order, pairing the header
 * at position k with index record k. Nothing is written to the area.
 */
#include "msgbase/jam/jam_checker.h"

#include <sstream>

#include "msgbase/jam/jam_crc.h"
#include "msgbase/text_date.h"
#include "msgbase/check_files.h"

namespace msgbase::jam_check {

using msgbase::GetU16;
using msgbase::GetU32;
using msgbase::JamHeaderInfo;
using msgbase::JamIndexRecord;
using msgbase::JamLastReadRecord;
using msgbase::JamMessageHeader;
using msgbase::JamSubfieldHead;

// A linear search in stored order, so a repeated id yields its first occurrence. An absent
// subfield and one with no data both give an empty string; HasSubfield tells them apart.
std::string JamMessageImage::Subfield(uint16_t id) const {
  for (const JamSubfieldImage& s : subfields) {
    if (s.id == id) return s.data;
  }
  return std::string();
}

bool JamMessageImage::HasSubfield(uint16_t id) const {
  for (const JamSubfieldImage& s : subfields) {
    if (s.id == id) return true;
  }
  return false;
}

std::string JamCheckReport::Text() const {
  std::string out;
  for (const std::string& p : problems) out += p + "\n";
  return out;
}

namespace {

// The file with the ending as given, or else in capitals (an area made on DOS).
std::vector<uint8_t> ReadIfThere(const std::string& path, bool* found) {
  std::string name = path;
  if (!PathIsThere(name)) {
    // Only the ending is folded, so "area.jhr" is tried next as "area.JHR" and the base name keeps
    // its case. Without a dot rfind gives npos and the loop does not run.
    for (size_t i = name.rfind('.'); i < name.size(); ++i) {
      if (name[i] >= 'a' && name[i] <= 'z') name[i] = static_cast<char>(name[i] - 32);
    }
  }
  *found = PathIsThere(name);
  // A missing file becomes an empty vector, which the size checks of the caller handle like an
  // empty file.
  return *found ? ReadFileBytes(name) : std::vector<uint8_t>();
}

}  // namespace

JamAreaImage LoadJamArea(const std::string& base) {
  JamAreaImage area;
  bool found = false;
  const std::vector<uint8_t> jhr = ReadIfThere(base + ".jhr", &found);
  if (!found) area.problems.push_back("no header file");
  const std::vector<uint8_t> jdt = ReadIfThere(base + ".jdt", &found);
  if (!found) area.problems.push_back("no text file");
  const std::vector<uint8_t> jdx = ReadIfThere(base + ".jdx", &found);
  if (!found) area.problems.push_back("no index file");
  const std::vector<uint8_t> jlr = ReadIfThere(base + ".jlr", &found);
  if (!found) area.problems.push_back("no last-read file");
  area.header_file_size = jhr.size();
  area.text_file_size = jdt.size();

  // Leaves info_block empty, which is how CheckJamArea knows that there is nothing to compare. A
  // missing header file also ends here and so reports two problems.
  if (jhr.size() < JamHeaderInfo::kSize) {
    area.problems.push_back("header file shorter than its 1024-byte block");
    return area;
  }
  area.info_block.assign(jhr.begin(), jhr.begin() + JamHeaderInfo::kSize);
  area.info.Load(jhr.data());

  // Headers form a chain: each start is known only from the length of the one before. With 50
  // bytes of subfields the header at 1024 ends at 1024 + 76 + 50 = 1150, where the next begins. A
  // header that fails a check therefore ends the walk and is not added to the messages.
  uint64_t at = JamHeaderInfo::kSize;
  while (at < jhr.size()) {
    JamMessageImage m;
    m.header_offset = at;
    if (at + JamMessageHeader::kSize > jhr.size()) {
      area.problems.push_back("a partial header at the end of the header file, offset " +
                              std::to_string(at));
      break;
    }
    m.header.Load(jhr.data() + at);
    if (!m.header.HasSignature()) {
      area.problems.push_back("no header signature at .jhr offset " + std::to_string(at));
      break;
    }
    const uint64_t sub_start = at + JamMessageHeader::kSize;
    // Summed in 64 bits, so a huge 32-bit length cannot wrap round and pass the size check below.
    const uint64_t sub_end = sub_start + m.header.subfield_length;
    if (sub_end > jhr.size()) {
      area.problems.push_back("subfields run past the header file at .jhr offset " + std::to_string(at));
      break;
    }
    uint64_t p = sub_start;
    while (p < sub_end) {
      // A bad subfield ends only this inner loop. The message keeps the subfields read so far, and
      // the walk goes on at sub_end.
      if (p + JamSubfieldHead::kSize > sub_end) {
        area.problems.push_back("a subfield head runs past its header at offset " +
                                std::to_string(at));
        break;
      }
      JamSubfieldImage s;
      s.id = GetU16(jhr.data() + p + JamSubfieldHead::kIdAt);
      const uint32_t n = GetU32(jhr.data() + p + JamSubfieldHead::kLengthAt);
      if (GetU16(jhr.data() + p + JamSubfieldHead::kIdHighAt) != 0) {
        area.problems.push_back("subfield id high part not 0 at offset " + std::to_string(p));
      }
      if (p + JamSubfieldHead::kSize + n > sub_end) {
        area.problems.push_back("subfield data runs past its header at offset " +
                                std::to_string(at));
        break;
      }
      s.data.assign(reinterpret_cast<const char*>(jhr.data() + p + JamSubfieldHead::kSize), n);
      m.subfields.push_back(std::move(s));
      p += JamSubfieldHead::kSize + n;
    }
    const uint64_t t0 = m.header.text_offset;
    const uint64_t t1 = t0 + m.header.text_length;
    // Text outside the file stays empty here; CheckJamArea reports it from the header's offset and
    // length.
    if (t1 <= jdt.size()) {
      m.text.assign(reinterpret_cast<const char*>(jdt.data() + t0), m.header.text_length);
    }
    area.messages.push_back(std::move(m));
    at = sub_end;
  }

  // Takes whole records only: 20 bytes give two index records, and the 4 left over are reported
  // after the loop.
  for (size_t i = 0; i + JamIndexRecord::kSize <= jdx.size(); i += JamIndexRecord::kSize) {
    JamIndexRecord r;
    r.Load(jdx.data() + i);
    area.index.push_back(r);
  }
  if (jdx.size() % JamIndexRecord::kSize != 0) area.problems.push_back("partial index record");
  for (size_t i = 0; i + JamLastReadRecord::kSize <= jlr.size(); i += JamLastReadRecord::kSize) {
    JamLastReadRecord r;
    r.Load(jlr.data() + i);
    area.lastread.push_back(r);
  }
  if (jlr.size() % JamLastReadRecord::kSize != 0) area.problems.push_back("partial last-read record");
  return area;
}

JamCheckReport CheckJamArea(const std::string& base, const JamCheckOptions& options) {
  const JamAreaImage area = LoadJamArea(base);
  JamCheckReport report;
  report.problems = area.problems;
  auto problem = [&report](const std::string& what) { report.problems.push_back(what); };
  // Without a header-info block there is no base number or counter to check against, so only the
  // loading problems are returned.
  if (area.info_block.empty()) return report;

  if (!area.info.HasSignature(area.info_block.data())) problem("header-info block has no signature");
  if (area.info.base_msg_num == 0) problem("base message number 0");

  report.messages = area.messages.size();
  if (area.index.size() != area.messages.size()) {
    problem("index has " + std::to_string(area.index.size()) + " records for " +
            std::to_string(area.messages.size()) + " headers");
  }
  // The highest end of any text so far, which is where the next text must start when texts are
  // back to back.
  uint64_t text_end = 0;
  for (size_t k = 0; k < area.messages.size(); ++k) {
    const JamMessageImage& m = area.messages[k];
    const JamMessageHeader& h = m.header;
    // Named by the number its position implies, not by the one in the header, which may itself be
    // wrong.
    const std::string which = "message " + std::to_string(k + area.info.base_msg_num) + " (.jhr offset " +
                              std::to_string(m.header_offset) + ")";
    if (m.Deleted()) {
      ++report.deleted;
    } else {
      ++report.active;
    }
    if (h.revision != 1) problem(which + ": revision " + std::to_string(h.revision));
    // The limit is exclusive: 3999 bytes pass, 4000 are reported.
    if (h.subfield_length >= msgbase::kJamSubfieldRoom) {
      problem(which + ": subfields of 4000 bytes or more");
    }
    // Numbers run without gaps from the base number, deleted messages included: with base 1 the
    // third header (k = 2) must say 3.
    if (h.message_number != area.info.base_msg_num + k) {
      problem(which + ": header says number " + std::to_string(h.message_number));
    }
    if (uint64_t{h.text_offset} + h.text_length > area.text_file_size) {
      problem(which + ": text outside the text file");
    }
    if (options.texts_back_to_back && h.text_offset != text_end) {
      problem(which + ": text at " + std::to_string(h.text_offset) + ", expected " +
              std::to_string(text_end));
    }
    // The maximum keeps a text that lies further back from lowering the expected position for the
    // messages after it.
    text_end = std::max<uint64_t>(text_end, uint64_t{h.text_offset} + h.text_length);
    // Without the subfield the header must hold 0xFFFFFFFF, which is also the checksum of an empty
    // text.
    const uint32_t msgid_crc =
        m.HasSubfield(msgbase::kJamSfMsgId) ? msgbase::JamCrc(m.Subfield(msgbase::kJamSfMsgId)) : 0xFFFFFFFFu;
    if (options.checksums && h.msgid_crc != msgid_crc) problem(which + ": MSGID checksum does not match");
    const uint32_t reply_crc =
        m.HasSubfield(msgbase::kJamSfReplyId) ? msgbase::JamCrc(m.Subfield(msgbase::kJamSfReplyId)) : 0xFFFFFFFFu;
    if (options.checksums && h.reply_crc != reply_crc) problem(which + ": REPLY checksum does not match");
    // Headers beyond the end of the index were already reported by the count comparison above.
    if (k >= area.index.size()) continue;
    const JamIndexRecord& r = area.index[k];
    // Deletion must show in both places. The record then no longer holds an offset or checksum, so
    // the comparisons below are skipped.
    if (m.Deleted()) {
      if (r.to_crc != JamIndexRecord::kDeleted || r.header_offset != JamIndexRecord::kDeleted) {
        problem(which + ": deleted, but its index record is not");
      }
      continue;
    }
    if (r.header_offset != m.header_offset) {
      problem(which + ": index points at " + std::to_string(r.header_offset) + ", header is at " +
              std::to_string(m.header_offset));
    }
    if (options.checksums && r.to_crc != msgbase::JamCrc(m.Subfield(msgbase::kJamSfRecipient))) {
      problem(which + ": recipient checksum of the index does not match");
    }
  }
  // Catches bytes left over behind the last text, which the check inside the loop cannot see.
  if (options.texts_back_to_back && text_end != area.text_file_size) {
    problem("text file holds " + std::to_string(area.text_file_size) + " bytes, texts end at " +
            std::to_string(text_end));
  }
  if (!options.counters) return report;
  if (area.info.active_msgs != report.active) {
    problem("header-info counts " + std::to_string(area.info.active_msgs) + " active messages, " +
            std::to_string(report.active) + " found");
  }
  // Each message counts once for its saving and once more if deleted: 10 headers with 3 deleted
  // make 13 changes. The exact option accepts only 13, the other accepts 13 or more.
  const uint64_t changes = report.messages + report.deleted;
  if (options.exact_mod_counter ? area.info.mod_counter != changes : area.info.mod_counter < changes) {
    problem("modification counter " + std::to_string(area.info.mod_counter) + " for " +
            std::to_string(changes) + " changes");
  }
  return report;
}

}  // namespace msgbase::jam_check
