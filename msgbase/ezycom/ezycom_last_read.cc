/*
 * Locates, reads and stores one user's last-read word for a board. Reader and writer both get the
 * position from EzycomLastReadOffset first and touch no file when it refuses. Their file steps are
 * chained, so a failed step skips the later ones, and the file is closed afterwards if it was
 * opened.
 */
#include "msgbase/ezycom/ezycom_last_read.h"

#include "msgbase/ezycom/ezycom_names.h"
#include "msgbase/shared_file.h"
#include "msgbase/text_date.h"
#include "platform/file.h"

namespace msgbase {

uint32_t EzycomLastReadWordOffset(uint16_t board) {
  // Board 17 has index 16 and lands at 2 * (1 + 1 + 16) = 36, behind two group words and sixteen
  // board words.
  uint32_t index = static_cast<uint16_t>(board - 1);
  return 2 * (index / 16 + 1 + index);
}

bool EzycomLastReadOffset(const EzycomLastReadSettings& s, uint16_t board, uint32_t user,
                          uint64_t* offset) {
  if (s.system_dir.empty() || s.record_length == 0 || !EzycomBoardInRange(board)) return false;
  uint32_t in_record = EzycomLastReadWordOffset(board);
  // Board 1024 starts at 2174, so it needs records of at least 2176 bytes.
  if (uint64_t{in_record} + 2 > s.record_length) return false;
  *offset = uint64_t{user} * s.record_length + in_record;
  return true;
}

uint32_t ReadEzycomLastRead(FileStatusKeeper& k, const EzycomLastReadSettings& s, uint16_t board, uint32_t user) {
  uint64_t offset = 0;
  uint16_t word = 0;
  if (EzycomLastReadOffset(s, board, user, &offset)) {
    SharedFile f;
    uint8_t bytes[2] = {0, 0};
    size_t got = 0;
    if (k.Check(AssignChecked(f, EzycomLastReadPath(s.system_dir))) &&
        k.Check(ResetRetry(f, 1, platform::kOpenReadDenyNone)) && k.Check(SeekChecked(f, offset)) &&
        k.Check(ReadBlockRetry(f, bytes, 2, &got)) && got == 2) {
      word = GetU16(bytes);
    }
    if (IsOpen(f)) k.Check(CloseChecked(f));
  }
  return static_cast<uint16_t>(word - 1);
}

uint16_t WriteEzycomLastRead(FileStatusKeeper& k, const EzycomLastReadSettings& s, uint16_t board, uint32_t user,
                             uint32_t number) {
  uint64_t offset = 0;
  if (!EzycomLastReadOffset(s, board, user, &offset)) return 0;
  SharedFile f;
  uint8_t bytes[2];
  // 65535 wraps to 0, so the reader's value for none read can be written back unchanged.
  PutU16(bytes, static_cast<uint16_t>(number + 1));
  uint16_t error = 0;
  if (!k.Check(AssignChecked(f, EzycomLastReadPath(s.system_dir))) ||
      !k.Check(ResetRetry(f, 1, platform::kOpenReadWriteDenyNone)) || !k.Check(SeekChecked(f, offset)) ||
      !k.Check(WriteBlockRetry(f, bytes, 2))) {
    // Saved before the close, so that the first error is the one returned.
    error = k.LastFileError();
  }
  if (IsOpen(f) && !k.Check(CloseChecked(f)) && error == 0) error = k.LastFileError();
  return error;
}

}  // namespace msgbase
