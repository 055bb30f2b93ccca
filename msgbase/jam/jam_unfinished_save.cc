// Taking back what a writer that died inside its save left behind.
//
// A save appends the text, then the index record, then the header. A writer
// killed between the index record and the header (or while the header was
// being written) leaves an index record that points at the end of the header
// file, or at a header cut short there. The next save would number its message
// after that record and write its header where the record points: one header
// under two message numbers. Under the update lock no other writer is between
// two writes, so such a last index record is a dead writer's: it is taken off,
// with the cut-short header bytes. The dead writer's text stays in the text
// file, unreferenced: another program may have put text behind the last
// header's text on purpose (a message rewritten with a longer text), so text
// bytes are never cut here.
#include "msgbase/jam/jam_base.h"

namespace msgbase {

uint16_t JamBase::TakeBackUnfinishedSave(uint64_t* index_records_out, uint64_t* header_size_out) {
  uint64_t& index_records = *index_records_out;
  uint64_t& header_size = *header_size_out;
  index_records = 0;
  header_size = 0;
  if (!Check(FileSizeChecked(index_file_, &index_records)) || !Check(FileSizeChecked(header_file_, &header_size))) {
    return LastFileError();
  }
  if (index_records == 0) return 0;
  uint8_t bytes[JamIndexRecord::kSize];
  if (!Check(SeekChecked(index_file_, index_records - 1)) || !Check(ReadBlockRetry(index_file_, bytes, 1))) {
    return LastFileError();
  }
  JamIndexRecord last;
  last.Load(bytes);
  const uint64_t at = last.header_offset;
  if (at < JamHeaderInfo::kSize || at > header_size) return 0;
  bool dead = at == header_size;
  if (!dead) {
    // A header there that the file does not hold whole is one being written.
    uint8_t fixed[JamMessageHeader::kSize] = {};
    size_t got = 0;
    if (!Check(SeekChecked(header_file_, at)) ||
        !Check(ReadBlockRetry(header_file_, fixed, JamMessageHeader::kSize, &got))) {
      return LastFileError();
    }
    JamMessageHeader h;
    h.Load(fixed);
    bool signature_so_far = true;
    for (size_t i = 0; i < 4 && i < got; ++i) signature_so_far = signature_so_far && fixed[i] == kJamSignature[i];
    dead = signature_so_far &&
           (got < JamMessageHeader::kSize || at + JamMessageHeader::kSize + h.subfield_length > header_size);
  }
  if (!dead) return 0;
  if (!Check(SeekChecked(index_file_, index_records - 1)) || !Check(TruncateChecked(index_file_))) return LastFileError();
  --index_records;
  if (at < header_size) {
    if (!Check(SeekChecked(header_file_, at)) || !Check(TruncateChecked(header_file_))) return LastFileError();
    header_size = at;
  }
  return 0;
}

}  // namespace msgbase
