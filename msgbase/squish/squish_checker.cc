/*
 * Loads an area's three files into memory and compares them, adding a line to a list of problems
 * for each mismatch. Only a missing file or a data file shorter than its base header ends the
 * check early. The chain walks run first and share one set of visited offsets; the pass over the
 * laid frames is then held against that set, and the message offsets gathered on the way drive the
 * index comparison. Numbers are read low byte first.
 */
#include "msgbase/squish/squish_checker.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "msgbase/squish/squish_hash.h"
#include "msgbase/check_files.h"

namespace msgbase::squish_check {
namespace {

constexpr uint32_t kFrameId = 0xAFAE4453;
constexpr uint32_t kMessageHeader = 238;
constexpr uint32_t kReceived = 0x00000004;

// Past the end of the data the result is 0, so callers can decode a truncated file without bounds
// checks of their own.
uint16_t U16(const std::vector<uint8_t>& b, uint64_t at) {
  if (at + 2 > b.size()) return 0;
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t U32(const std::vector<uint8_t>& b, uint64_t at) {
  if (at + 4 > b.size()) return 0;
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Stops at the first zero byte, at width, or at the end of the data, so a field filled to its full
// width needs no terminator.
std::string Fixed(const std::vector<uint8_t>& b, uint64_t at, size_t width) {
  std::string s;
  for (size_t i = 0; i < width && at + i < b.size() && b[at + i] != 0; ++i) {
    s += static_cast<char>(b[at + i]);
  }
  return s;
}

struct Frame {
  uint32_t id, next, prev, frame_length, message_length, control_length;
  uint16_t type;
};

// Takes the first 26 bytes of the frame header; fields past the end of the data come out as zero.
Frame ReadFrame(const std::vector<uint8_t>& d, uint32_t at) {
  return {U32(d, at), U32(d, at + 4), U32(d, at + 8), U32(d, at + 12),
          U32(d, at + 16), U32(d, at + 20), U16(d, at + 24)};
}

}  // namespace

std::string SquishCheck::Report() const {
  std::ostringstream out;
  for (const std::string& p : problems) out << p << "\n";
  return out.str();
}

SquishCheck CheckSquishArea(const std::string& base) {
  SquishCheck c;
  auto problem = [&c](const std::string& text) { c.problems.push_back(text); };
  for (const char* ext : {".sqd", ".sqi", ".sql"}) {
    if (!PathIsThere(base + ext)) problem(std::string("missing file ") + base + ext);
  }
  // All three names are tried before giving up, so one report lists each absent file.
  if (!c.problems.empty()) return c;
  const std::vector<uint8_t> d = ReadFileBytes(base + ".sqd");
  const std::vector<uint8_t> x = ReadFileBytes(base + ".sqi");
  const std::vector<uint8_t> l = ReadFileBytes(base + ".sql");
  c.data_size = d.size();

  // A stored 0 stands for 256. An empty file also reads as 0 here and is then refused by the size
  // test below.
  uint32_t header_length = U16(d, 0) == 0 ? 256 : U16(d, 0);
  if (d.size() < header_length) {
    problem("data file shorter than its base header");
    return c;
  }
  if (header_length < 256 || header_length > 356) problem("base header length out of range");
  uint32_t frame_header = U16(d, 130) == 0 ? 28 : U16(d, 130);
  if (frame_header < 28) problem("frame header size below 28");
  c.message_count = U32(d, 4);
  uint32_t highest = U32(d, 8);
  c.next_unique_id = U32(d, 20);
  uint32_t first_frame = U32(d, 104), last_frame = U32(d, 108);
  uint32_t first_free = U32(d, 112), last_free = U32(d, 116);
  c.end_of_file = U32(d, 120);
  if (highest != c.message_count) problem("highest message differs from the message count");
  if (c.end_of_file < header_length) problem("end of file inside the base header");
  if (c.end_of_file > d.size()) problem("end of file beyond the data file");
  // The smaller of the mark and the real size bounds both walks, so a mark set too high cannot
  // lead them past the bytes read.
  const uint64_t end = std::min<uint64_t>(c.end_of_file, d.size());

  // Both chains.
  std::set<uint32_t> on_chain;
  // Follows one chain from first. Because on_chain outlives the call, the free walk also notices a
  // frame the message walk has passed.
  auto walk = [&](const char* name, uint32_t first, uint32_t last, uint16_t type,
                  std::vector<uint32_t>* offsets) {
    uint32_t prev = 0;
    for (uint32_t at = first; at != 0;) {
      std::string where = std::string(name) + " frame at .sqd offset " + std::to_string(at) + ": ";
      // The sum is made in 64 bits, since an offset near 4 GB would wrap in 32 and seem to fit.
      if (at < header_length || at + uint64_t{frame_header} > end) {
        problem(where + "outside the frames of the file");
        return;
      }
      if (!on_chain.insert(at).second) {
        problem(where + "met twice (loop, or on both chains)");
        return;
      }
      Frame f = ReadFrame(d, at);
      if (f.id != kFrameId) problem(where + "wrong frame id");
      if (f.type != type) problem(where + "wrong frame type");
      if (f.prev != prev) problem(where + "previous link does not point back");
      if (at + uint64_t{frame_header} + f.frame_length > end) problem(where + "room beyond the end of file");
      if (type == 0) {
        if (f.message_length > f.frame_length) problem(where + "message length beyond the frame");
        // Tested before the subtraction below, which would wrap for a shorter message. With a
        // length of 300, control information may take up to 62 bytes.
        if (f.message_length < kMessageHeader) problem(where + "message length below the header");
        else if (f.control_length > f.message_length - kMessageHeader) problem(where + "control information beyond the message");
      }
      // A frame with a wrong id or back link is still recorded and its next link followed; only a
      // bad offset or a repeat cuts the walk short.
      offsets->push_back(at);
      prev = at;
      at = f.next;
    }
    // For an empty chain prev is still 0, so the base header's last frame must be 0 too.
    if (prev != last) problem(std::string(name) + " chain does not end at the base header's last frame");
  };
  std::vector<uint32_t> message_frames;
  walk("message", first_frame, last_frame, 0, &message_frames);
  walk("free", first_free, last_free, 1, &c.free_frames);
  if (message_frames.size() != c.message_count) {
    problem("message chain holds " + std::to_string(message_frames.size()) +
            " frames, the base header counts " + std::to_string(c.message_count));
  }

  // The frames lie end to end from the base header to the end of file.
  std::map<uint32_t, uint32_t> laid;  // offset -> room
  for (uint64_t at = header_length; at < end;) {
    Frame f = ReadFrame(d, static_cast<uint32_t>(at));
    if (f.id != kFrameId || at + frame_header + f.frame_length > end) {
      problem("no frame laid at .sqd offset " + std::to_string(at));
      break;
    }
    laid[static_cast<uint32_t>(at)] = f.frame_length;
    // With a 256-byte base header, a 28-byte frame header and a room of 300, the second frame
    // starts at 584. A frame header size of 0 was replaced by 28, so each step moves forward.
    at += frame_header + uint64_t{f.frame_length};
  }
  for (uint32_t at : on_chain) {
    // Such an offset starts inside another frame, or lies behind the place where the pass above
    // broke off.
    if (!laid.count(at)) problem("chained frame at .sqd offset " + std::to_string(at) + " overlaps another");
  }
  for (const auto& [at, room] : laid) {
    if (!on_chain.count(at)) ++c.unchained_frames;
  }
  // Whole frames behind the end-of-file mark: written, never linked.
  for (uint64_t at = end; end == c.end_of_file && at + frame_header <= d.size();) {
    Frame f = ReadFrame(d, static_cast<uint32_t>(at));
    // A frame cut short behind the mark ends the count without a problem being reported.
    if (f.id != kFrameId || at + frame_header + f.frame_length > d.size()) break;
    ++c.unchained_frames;
    at += frame_header + uint64_t{f.frame_length};
  }

  // The index against the message chain.
  if (x.size() != uint64_t{c.message_count} * 12) {
    problem("index holds " + std::to_string(x.size()) + " bytes for " +
            std::to_string(c.message_count) + " messages");
  }
  uint32_t previous_id = 0;
  // Message i is paired with the 12-byte index record at i * 12, by position alone.
  for (size_t i = 0; i < message_frames.size(); ++i) {
    uint32_t at = message_frames[i];
    Frame f = ReadFrame(d, at);
    SquishMessageImage m;
    m.frame = at;
    m.frame_length = f.frame_length;
    m.message_length = f.message_length;
    m.control_length = f.control_length;
    uint64_t room = uint64_t{at} + frame_header;
    m.attribute = U32(d, room);
    m.from = Fixed(d, room + 4, 35);
    m.to = Fixed(d, room + 40, 35);
    m.subject = Fixed(d, room + 76, 72);
    uint64_t text_at = room + kMessageHeader + f.control_length;
    // Bounded by the message length, the frame's room and the file, so a damaged length cannot
    // carry the text into the next frame.
    uint64_t text_end = std::min<uint64_t>(room + std::min(f.message_length, f.frame_length), d.size());
    for (uint64_t p = text_at; p < text_end && d[p] != 0; ++p) m.text += static_cast<char>(d[p]);
    // Without a whole index record the message is still listed, with unique id 0.
    if ((i + 1) * 12 <= x.size()) {
      uint32_t frame = U32(x, i * 12), id = U32(x, i * 12 + 4), hash = U32(x, i * 12 + 8);
      m.unique_id = id;
      std::string where = "index record " + std::to_string(i + 1) + " (.sqi offset " + std::to_string(i * 12) + "): ";
      if (frame != at) problem(where + "frame offset differs from the message chain");
      // previous_id starts at 0, so an id of 0 in the first record is reported as well.
      if (id <= previous_id) problem(where + "unique id not above the one before");
      if (id >= c.next_unique_id) problem(where + "unique id not below the next unique id");
      uint32_t expected = msgbase::SquishHash(m.to);
      // A zero hash is accepted when the message is marked received; any other difference is a
      // problem.
      if (hash != expected && !((m.attribute & kReceived) && hash == 0)) {
        problem(where + "hash does not match the recipient");
      }
      previous_id = id;
    }
    c.messages.push_back(std::move(m));
  }
  if (l.size() % 4 != 0) problem("lastread file not a whole number of entries");
  return c;
}

}  // namespace msgbase::squish_check
