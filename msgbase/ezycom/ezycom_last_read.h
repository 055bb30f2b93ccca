// Last-read numbers of an Ezycom installation (LASTCOMB.BBS in its system
// directory): one record of R bytes per user, user u (from 0) at u * R. Inside a
// record the boards come in groups of sixteen, each group a 16-bit word that this
// system leaves alone followed by one 16-bit word per board of the group. A
// board's word holds its last-read message number plus 1 (0: none read).
//
// The system directory and R belong to the installation; the object is told them
// (EzycomBase::SetLastReadSettings). Without them no last-read file is touched.
#pragma once
#include "msgbase/file_status.h"
#include <cstdint>
#include <string>

namespace msgbase {

// Byte offset of board's word inside one user's record:
// 2 * ((board - 1) div 16 + 1 + (board - 1)).
uint32_t EzycomLastReadWordOffset(uint16_t board);

struct EzycomLastReadSettings {
  std::string system_dir;    // where LASTCOMB.BBS lies; empty: no last-read file
  uint32_t record_length = 0;  // bytes per user; 0: no last-read file
};

// The word's offset in the file, or false when the settings are missing or a
// user's record is too short to hold the board's word (which would then lie in
// the next user's record).
bool EzycomLastReadOffset(const EzycomLastReadSettings& s, uint16_t board, uint32_t user,
                          uint64_t* offset);

// The stored number minus 1 as an unsigned 16-bit number: 65535 when nothing is
// stored, or when the word cannot be read (no settings, no file, a short file).
uint32_t ReadEzycomLastRead(FileStatusKeeper& k, const EzycomLastReadSettings& s, uint16_t board, uint32_t user);
// Stores number + 1 (low 16 bits) in an existing last-read file; returns 0 or the
// DOS error (nothing is written without settings: then 0).
uint16_t WriteEzycomLastRead(FileStatusKeeper& k, const EzycomLastReadSettings& s, uint16_t board, uint32_t user,
                             uint32_t number);

}  // namespace msgbase
