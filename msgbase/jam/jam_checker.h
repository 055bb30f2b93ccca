// Reads a JAM area straight from its files (no JamBase involved) and checks
// every invariant of the format: the header-info block, the chain of message
// headers and their subfields, the index against the headers, the recipient,
// MSGID and REPLY checksums, the texts inside the text file, and the counters
// of the header-info block against the headers. Used by kivoread --check, the
// format's tests and the reliability tests.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "msgbase/jam/jam_records.h"

namespace msgbase::jam_check {

struct JamSubfieldImage {
  uint16_t id = 0;
  std::string data;
};

struct JamMessageImage {
  uint64_t header_offset = 0;
  msgbase::JamMessageHeader header;
  std::vector<JamSubfieldImage> subfields;
  std::string text;  // the bytes of its text, when inside the text file

  // The data of the first subfield with this id; empty when there is none.
  std::string Subfield(uint16_t id) const;
  bool HasSubfield(uint16_t id) const;
  bool Deleted() const { return (header.attribute & msgbase::kJamAttrDeleted) != 0; }
};

struct JamAreaImage {
  msgbase::JamHeaderInfo info;
  std::vector<uint8_t> info_block;  // the raw 1024 bytes
  std::vector<JamMessageImage> messages;  // in the order of the header file
  std::vector<msgbase::JamIndexRecord> index;
  std::vector<msgbase::JamLastReadRecord> lastread;
  uint64_t header_file_size = 0;
  uint64_t text_file_size = 0;
  std::vector<std::string> problems;  // what could not be read
};

// Reads the four files of the area at base_path (base_path + ".jhr" and so on).
JamAreaImage LoadJamArea(const std::string& base_path);

struct JamCheckOptions {
  // Texts follow each other without gaps and fill the text file exactly
  // (true for areas only this system writes; false for areas a failed save or
  // another writer may have left gaps in).
  bool texts_back_to_back = true;
  // The modification counter equals saved messages plus deletions.
  bool exact_mod_counter = true;
  // Recipient, MSGID and REPLY checksums match the subfields (false for areas
  // that a writer with its own checksum quirks has written to).
  bool checksums = true;
  // The header-info counters match the headers (false for areas that a
  // writer with its own counting quirks has written to).
  bool counters = true;
};

struct JamCheckReport {
  std::vector<std::string> problems;
  size_t messages = 0;  // headers in the header file
  size_t active = 0;    // of them not deleted
  size_t deleted = 0;
  bool ok() const { return problems.empty(); }
  std::string Text() const;  // the problems, one per line
};

JamCheckReport CheckJamArea(const std::string& base_path, const JamCheckOptions& options = {});

}  // namespace msgbase::jam_check
