// Reads a Squish area straight from its files (no SquishBase involved) and
// checks every invariant of the format: the base header's sizes and counters,
// the message chain and the free chain (ids, types, links both ways, rooms
// inside the file, no loops, no frame on both), the frames laid end to end up to
// the end-of-file mark, the index against the message chain (frame offsets,
// increasing unique ids below the next unique id, the hash of each recipient),
// and the lastread file's length. Used by the format's tests and by the
// reliability tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace msgbase::squish_check {

struct SquishMessageImage {
  uint32_t frame = 0;          // offset in the data file
  uint32_t unique_id = 0;      // from the index
  uint32_t frame_length = 0;
  uint32_t message_length = 0;
  uint32_t control_length = 0;
  uint32_t attribute = 0;
  std::string from, to, subject;
  std::string text;  // the text behind the control information, up to its zero
};

struct SquishCheck {
  std::vector<std::string> problems;
  std::vector<SquishMessageImage> messages;  // in the order of the message chain
  std::vector<uint32_t> free_frames;          // offsets, in the order of the free chain
  uint32_t message_count = 0;                 // of the base header
  uint32_t next_unique_id = 0;
  uint32_t end_of_file = 0;
  uint64_t data_size = 0;
  // Frames laid in the file that are on neither chain (also whole frames behind
  // the end-of-file mark): room a failed write left unused. Not a fault of
  // consistency, but worth knowing.
  uint32_t unchained_frames = 0;

  bool ok() const { return problems.empty(); }
  // The problems, one a line, for a test's failure message.
  std::string Report() const;
};

// base: the area's path without extension; the files are base + ".sqd",
// ".sqi" and ".sql", spelled in lower case as this system creates them.
SquishCheck CheckSquishArea(const std::string& base);

}  // namespace msgbase::squish_check
