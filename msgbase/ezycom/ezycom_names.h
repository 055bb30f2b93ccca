// Where the files of an Ezycom board live. An area identifier of this format is
// four characters of board number followed by the root directory of the base
// ("0150/var/spool/ezy"). Boards are grouped a hundred to a directory under the
// root (AREA1 holds boards 1..100, AREA2 101..200, ... AREA11 1001..1024); each
// board has a header file and a text file there. Three files in the root are
// shared by all boards. The files this system creates are spelled in upper case,
// as the other programs of this format on Linux look for them; existing files
// are found in any case.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace msgbase {

constexpr uint16_t kEzycomFirstBoard = 1;
constexpr uint16_t kEzycomLastBoard = 1024;
constexpr size_t kEzycomMaxRoot = 110;

// The board and root named by the rest of an area identifier.
struct EzycomAreaName {
  uint16_t board = 0;      // the first four characters as a number; 0 when not one
  std::string root;        // from the fifth character, at most 110, with a separator
  std::string board_dir;   // root + "AREA" + group + "/"
};
EzycomAreaName ParseEzycomAreaName(std::string_view rest);

bool EzycomBoardInRange(uint16_t board);
// (board - 1) div 100 + 1, the subtraction taken in 16 bits.
uint16_t EzycomBoardGroup(uint16_t board);
// The board in decimal, padded with "0" in front to three digits; boards of four
// digits keep all four, so board 1000 is "1000" and never meets board 100.
std::string EzycomBoardDigits(uint16_t board);

std::string EzycomHeaderPath(const EzycomAreaName& area);  // board_dir + "MSGHnnn.BBS"
std::string EzycomTextPath(const EzycomAreaName& area);    // board_dir + "MSGTnnn.BBS"
std::string EzycomFastIndexPath(std::string_view root);    // root + "MSGFAST.BBS"
std::string EzycomExportPath(std::string_view root);       // root + "MSGEXPRT.BBS"
std::string EzycomCountPath(std::string_view root);        // root + "MSGCOUNT.BBS"
// The last-read file of the installation's system directory.
std::string EzycomLastReadPath(std::string_view system_dir);  // dir + "LASTCOMB.BBS"

// Byte offsets inside the shared root files.
inline uint64_t EzycomExportOffset(uint16_t board) { return board - 1u; }
inline uint64_t EzycomCountOffset(uint16_t board) { return 2ull * (board - 1u); }
constexpr uint64_t kEzycomExportFileSize = kEzycomLastBoard;     // one byte per board
constexpr uint64_t kEzycomCountFileSize = 2 * kEzycomLastBoard;  // one word per board

}  // namespace msgbase
