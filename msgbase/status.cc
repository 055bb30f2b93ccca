// The code tables of Status. Keep docs/status-codes.md in step with them.
#include "msgbase/status.h"

#include "platform/dos_error.h"

namespace msgbase {

namespace {

// The fallback for the format tables, so its default must stay: it is what keeps CodeMeaning from
// returning null.
const char* DosMeaning(uint16_t code) {
  switch (code) {
    case 0: return "no error";
    case 1: return "invalid function";
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "access denied";
    case 6: return "invalid handle";
    case 8: return "not enough memory";
    case 13: return "invalid data";
    case 17: return "not same device";
    case 18: return "no more files";
    case 33: return "locked by another program";
    case 100: return "disk read error";
    case 101: return "disk write error";
    case 160: return "operating system error";
    default: return "unknown error";
  }
}

// Null tells CodeMeaning to go on to the DOS table. A number listed here hides its DOS meaning: 5
// reads as the base lock, not as access denied, so a plain file error must carry kDos to be
// described correctly.
const char* HudsonMeaning(uint16_t code) {
  switch (code) {
    case 1: return "counters unreadable";
    case 5: return "base lock not taken or given back";
    case 99: return "text file full";
    case 1000: return "name search could not read";
    case 1111: return "text shorter than its header says";
    case 2222: return "first text block not reached";
    case 5000: return "files missing or of sizes that disagree";
    case 5001: return "board outside 1..200";
    case 5002: return "message numbers used up";
    case 5003: return "no header at the current position";
    default: return nullptr;
  }
}

// Numbers are not shared between formats: 500 is memory here but a missing directory in
// FidoMeaning.
const char* JamMeaning(uint16_t code) {
  switch (code) {
    case 5: return "update lock not had";
    case 13: return "area damaged";
    case 500: return "not enough memory";
    default: return nullptr;
  }
}

// 1001 is a header length here and a temporary name in FidoMeaning, so a code says nothing without
// its table.
const char* SquishMeaning(uint16_t code) {
  switch (code) {
    case 5: return "update lock not had";
    case 100: return "index file not opened";
    case 176: return "area already open";
    case 300: return "index file not positioned or cut";
    case 999: return "index missing";
    case 1001: return "header length unusable";
    case 1003: return "area damaged";
    default: return nullptr;
  }
}

const char* FidoMeaning(uint16_t code) {
  switch (code) {
    case 1: return "directory not made";
    case 200: return "no such message";
    case 500: return "no such directory";
    case 1000: return "message not opened";
    case 1001: return "no temporary name";
    case 1002: return "temporary file not opened";
    default: return nullptr;
  }
}

// 5 is not listed, so an Ezycom 5 falls through to the DOS text "access denied".
const char* EzycomMeaning(uint16_t code) {
  switch (code) {
    case 400: return "text start outside the text file";
    case 401: return "board outside 1..1024";
    default: return nullptr;
  }
}

// 8888 has the same words as DOS code 2, but ToString still prints the number, which tells them
// apart.
const char* SharedMeaning(uint16_t code) {
  switch (code) {
    case 10: return "no memory for the zero block";
    case 8888: return "file not found";
    case 9000: return "no message base format of that letter";
    case 9001: return "no memory for the message base";
    default: return nullptr;
  }
}

}  // namespace

const char* CodeTableName(CodeTable table) {
  switch (table) {
    case CodeTable::kDos: return "dos";
    case CodeTable::kShared: return "shared";
    case CodeTable::kHudson: return "hudson";
    case CodeTable::kJam: return "jam";
    case CodeTable::kSquish: return "squish";
    case CodeTable::kFido: return "fido";
    case CodeTable::kEzycom: return "ezycom";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from a number;
  // without it the function would end with no value.
  return "dos";
}

// Looks in the format's own table first and in the DOS table second. For kJam, 13 gives "area
// damaged", while 2 is not listed there and gives "file not found".
const char* CodeMeaning(CodeTable table, uint16_t code) {
  const char* text = nullptr;
  switch (table) {
    // Leaves text null, so a DOS code goes straight to the fallback.
    case CodeTable::kDos: break;
    case CodeTable::kShared: text = SharedMeaning(code); break;
    case CodeTable::kHudson: text = HudsonMeaning(code); break;
    case CodeTable::kJam: text = JamMeaning(code); break;
    case CodeTable::kSquish: text = SquishMeaning(code); break;
    case CodeTable::kFido: text = FidoMeaning(code); break;
    case CodeTable::kEzycom: text = EzycomMeaning(code); break;
  }
  // Code 0 also ends here, since no format table lists it: a success reads "no error" in any
  // table.
  return text ? text : DosMeaning(code);
}

std::string Status::ToString() const {
  std::string s = "error " + std::to_string(code_) + " (" + meaning() + ")";
  if (!file_.empty()) s += ": " + file_;
  return s;
}

}  // namespace msgbase
