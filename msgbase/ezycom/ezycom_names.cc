/*
 * Splits an area identifier into board and root and builds file paths from them. Parsing accepts
 * any board number, so the range needs its own test with EzycomBoardInRange. The root-file
 * functions join the root as given, which must already end in a separator.
 */
#include "msgbase/ezycom/ezycom_names.h"

#include "msgbase/text_date.h"
#include "platform/path.h"

namespace msgbase {

EzycomAreaName ParseEzycomAreaName(std::string_view rest) {
  EzycomAreaName area;
  area.board = static_cast<uint16_t>(TextToNumber(rest.substr(0, 4)));
  // substr throws when its start lies past the end, so a short identifier such as "12" gets an
  // empty root instead.
  std::string_view root = rest.size() > 4 ? rest.substr(4, kEzycomMaxRoot) : std::string_view();
  area.root = platform::WithSeparator(root);
  area.board_dir = area.root + "AREA" + NumberText(EzycomBoardGroup(area.board)) + "/";
  return area;
}

bool EzycomBoardInRange(uint16_t board) {
  return board >= kEzycomFirstBoard && board <= kEzycomLastBoard;
}

uint16_t EzycomBoardGroup(uint16_t board) {
  // Board 100 gives 99 / 100 + 1 = 1, board 101 gives 2.
  return static_cast<uint16_t>(static_cast<uint16_t>(board - 1) / 100 + 1);
}

std::string EzycomBoardDigits(uint16_t board) {
  std::string digits = NumberText(board);
  // The test keeps the unsigned 3 - size() from wrapping for four digits.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

std::string EzycomHeaderPath(const EzycomAreaName& area) {
  return area.board_dir + "MSGH" + EzycomBoardDigits(area.board) + ".BBS";
}

std::string EzycomTextPath(const EzycomAreaName& area) {
  return area.board_dir + "MSGT" + EzycomBoardDigits(area.board) + ".BBS";
}

std::string EzycomFastIndexPath(std::string_view root) { return std::string(root) + "MSGFAST.BBS"; }
std::string EzycomExportPath(std::string_view root) { return std::string(root) + "MSGEXPRT.BBS"; }
std::string EzycomCountPath(std::string_view root) { return std::string(root) + "MSGCOUNT.BBS"; }

std::string EzycomLastReadPath(std::string_view system_dir) {
  return platform::WithSeparator(system_dir) + "LASTCOMB.BBS";
}

}  // namespace msgbase
