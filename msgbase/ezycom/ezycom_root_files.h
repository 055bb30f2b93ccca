// The three files in the root of an Ezycom base that all boards share:
//   MSGFAST.BBS   the fast index, 8-byte records appended (ezycom_fast_index.h)
//   MSGEXPRT.BBS  one byte per board, 1 while the board holds mail to export
//   MSGCOUNT.BBS  one 16-bit word per board, the messages saved into it
// Each is opened deny-none for one small read or write and closed again.
#pragma once
#include "msgbase/file_status.h"
#include <cstdint>
#include <string_view>

#include "msgbase/ezycom/ezycom_fast_index.h"

namespace msgbase {

// Creates each root file that exists in no case: MSGFAST.BBS empty, MSGEXPRT.BBS
// as 1024 zero bytes, MSGCOUNT.BBS as 1024 zero words. Files that exist are never
// emptied; a file that another program has just created (and may already be
// writing into) is only ever lengthened to its full size, never cut.
void CreateMissingEzycomRootFiles(FileStatusKeeper& k, std::string_view root);

// Appends one record at the end of MSGFAST.BBS, holding a lock over the whole file
// meanwhile so that two boards saved at the same moment do not write their records
// over one another. False when the file could not be opened or written.
bool AppendEzycomFastIndex(FileStatusKeeper& k, std::string_view root, const EzycomFastIndexRecord& record);

// Sets the board's byte of MSGEXPRT.BBS to 1.
bool SetEzycomExportFlag(FileStatusKeeper& k, std::string_view root, uint16_t board);

// Adds 1 to the board's word of MSGCOUNT.BBS; a file too short to hold the word
// counts it as 0 and grows to hold it.
bool CountEzycomMessage(FileStatusKeeper& k, std::string_view root, uint16_t board);

}  // namespace msgbase
