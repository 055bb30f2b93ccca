/*
 * Finds where the loaded message's header record lies on disk and tells what is wrong with it, for
 * damage reports. Both public functions cast the base to the class of the given format without a
 * check at run time, so format must be the one the base was made for. They describe the message
 * loaded last, so a load has to come before them.
 */
#include "reader/record_place.h"

#include <cstdint>
#include <cstring>

#include "msgbase/ezycom/ezycom_base.h"
#include "msgbase/ezycom/ezycom_names.h"
#include "msgbase/fido/fido_msg_base.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_files.h"
#include "msgbase/hudson/hudson_records.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_records.h"
#include "msgbase/shared_file.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/text_date.h"

namespace reader {

namespace {

std::string At(const std::string& file, uint64_t offset) {
  return file + " offset " + std::to_string(offset);
}

// The JAM header offset that the index record of number n gives, or -1.
int64_t JamHeaderOffset(const std::string& path, uint32_t number) {
  uint8_t info[msgbase::JamHeaderInfo::kSize];
  if (!msgbase::ReadRecordAt(path + msgbase::kJamHeaderExt, info, sizeof info, 0)) return -1;
  // Index records count from the base number: with a base of 1, message 5 has record 4. A smaller
  // number is turned away first, because the unsigned subtraction would wrap round.
  uint32_t base_number = msgbase::GetU32(info + msgbase::JamHeaderInfo::kBaseMsgNumAt);
  if (number < base_number) return -1;
  uint8_t record[msgbase::JamIndexRecord::kSize];
  if (!msgbase::ReadRecordAt(path + msgbase::kJamIndexExt, record, sizeof record,
                             uint64_t{number - base_number} * sizeof record)) {
    return -1;
  }
  // The header offset is the second 4-byte field of the index record.
  return msgbase::GetU32(record + 4);
}

}  // namespace

std::string RecordPlace(msgbase::MsgBase& base, Format format, int64_t jam_header_offset) {
  switch (format) {
    case Format::kHudson: {
      auto& h = static_cast<msgbase::HudsonBase&>(base);
      // The position counts header records from 0, so position 3 lies at three times the record
      // size.
      return At(msgbase::hudson::HudsonFileName(h.directory(), msgbase::hudson::kHeaderName),
                uint64_t{base.GetCurrentPosition()} * msgbase::hudson::kHeaderSize);
    }
    case Format::kJam: {
      auto& j = static_cast<msgbase::JamBase&>(base);
      const uint32_t n = base.GetCurrentPosition();
      // An offset from the caller comes first, since it belongs to the header really loaded. The
      // index is consulted only when that is negative; if it gives nothing either, the message
      // number and the index file are named instead.
      int64_t offset = jam_header_offset >= 0 ? jam_header_offset : JamHeaderOffset(j.area_path(), n);
      if (offset < 0) return "message " + std::to_string(n) + " (" + j.area_path() + msgbase::kJamIndexExt + ")";
      return At(j.area_path() + msgbase::kJamHeaderExt, static_cast<uint64_t>(offset));
    }
    case Format::kSquish: {
      auto& s = static_cast<msgbase::SquishBase&>(base);
      return At(s.area_location() + ".sqd", s.loaded_frame_offset());
    }
    case Format::kFido: {
      auto& f = static_cast<msgbase::FidoMsgBase&>(base);
      // Each message is a file of its own with its header at the start, hence offset 0.
      return At(f.AreaDirectory() + std::to_string(base.GetCurrentPosition()) + ".msg", 0);
    }
    case Format::kEzycom: {
      auto& e = static_cast<msgbase::EzycomBase&>(base);
      uint32_t n = base.GetCurrentPosition();
      // Positions count from 1 here, so message 5 lies after four records. Position 0 is treated
      // as the first record, as subtracting 1 would wrap.
      return At(msgbase::EzycomHeaderPath(e.area_name()),
                uint64_t{n > 0 ? n - 1 : 0} * msgbase::kEzycomHeaderSize);
    }
  }
  return std::string();
}

// Returns the first problem found. The date comes last, because in a record that is unreadable or
// not a header a bad date is only a consequence.
std::string RecordProblem(msgbase::MsgBase& base, Format format, bool date_valid) {
  if (format == Format::kFido) {
    auto& f = static_cast<msgbase::FidoMsgBase&>(base);
    if (f.LastError() != 0) return "the message file cannot be read";
  }
  if (format == Format::kJam) {
    auto& j = static_cast<msgbase::JamBase&>(base);
    const msgbase::JamMessageHeader& h = j.loaded_header();
    if (std::memcmp(h.signature, msgbase::kJamSignature, 4) != 0) return "no message header there";
    // The index led to this header, so both must give the same number; otherwise the text shown
    // could belong to another message.
    if (h.message_number != base.GetCurrentPosition()) {
      return "the header says message " + std::to_string(h.message_number) + ", the index " +
             std::to_string(base.GetCurrentPosition());
    }
  }
  if (!date_valid) return "the date is not a date";
  return std::string();
}

}  // namespace reader
