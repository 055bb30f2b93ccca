// Consistency checker of one board of an Ezycom base, for the tests of this format
// and of reliability: it reads the files as they lie on disk (names in any case)
// and lists every broken invariant as one line of text; an empty list is clean.
//
// Always checked:
//   - the header file is whole records of 186 bytes; the text file exists;
//   - every text start is not negative, every text lies inside the text file, has
//     a length above 0, and no two texts overlap;
//   - MSGEXPRT.BBS holds at least 1024 bytes, each 0 or 1; MSGCOUNT.BBS at least
//     1024 words; a board holding a message marked for export has its flag set;
//   - MSGFAST.BBS is whole 8-byte records; each record of this board names a
//     message of the board, with the CRC of its recipient.
// Checked unless the options turn them off (for bases that other programs or
// failed saves have also written):
//   - texts_as_written: the texts follow one another in record order from offset 0
//     to the end of the text file, and each ends with CR and NUL (a text that
//     filled the whole 16001-byte buffer ends as it was cut);
//   - count_exact: the board's count word equals the number of header records;
//   - index_exact: every message of the board that is not received has exactly one
//     fast-index record, and no received message has one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/ezycom/ezycom_header.h"

namespace msgbase::ezycom_check {

struct CheckOptions {
  bool texts_as_written = true;
  bool count_exact = true;
  bool index_exact = true;
};

std::vector<std::string> CheckBoard(const std::string& root, uint16_t board,
                                    const CheckOptions& options = {});

struct BoardMessage {
  msgbase::EzycomHeader header;
  std::string text;  // the stretch of the text file the header points at (empty when outside)
};
// Every header record of the board with its text, in record order.
std::vector<BoardMessage> ReadBoard(const std::string& root, uint16_t board);

}  // namespace msgbase::ezycom_check
