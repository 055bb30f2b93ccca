// What the loaded message's format stores about it, beyond the common answers
// of MsgBase: its attributes as each format keeps them (the kind of mail where
// the format records it, the export mark where it has one), its date as stored
// (with seconds where the format holds them), and for Squish the control
// information block that the text reader passes over.
#pragma once
#include <string>
#include <vector>

#include "msgbase/msg_base.h"

namespace reader {

// The area's format, from the first letter of its identifier.
enum class Format { kHudson, kJam, kSquish, kFido, kEzycom };
bool FormatOfAreaId(const std::string& area_id, Format* format);

struct StoredDate {
  bool valid = false;  // false when what is stored is not a date
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool has_seconds = false;
};

struct StoredFacts {
  bool deleted = false;
  // "netmail", "echomail" or "local" where the format stores the kind; else empty.
  std::string kind;
  // Short names in a fixed order: Pvt Crash Rcvd Sent File Kill Loc FReq RRq
  // Rcpt ARq Exp Scn Del.
  std::vector<std::string> words;
  // The list's compact form of the same: one letter each (see kAttrLetters).
  std::string letters;
  StoredDate date;
  // Squish only: the bytes of the control information block (^A-separated).
  std::string control_info;
};

// The letters of the list, for the help text.
inline constexpr const char kAttrLetters[] =
    "N netmail, E echomail, P private, C crash,\n"
    "R received, S sent, A file attached, K kill/sent, L local, F file request,\n"
    "X waiting for export, D deleted";

// Facts of the message that LoadHeader loaded last. The Squish control
// information is read only with_control_info (the show needs it, the list not).
StoredFacts ReadStoredFacts(msgbase::MsgBase& base, Format format, bool with_control_info);

// A two-digit year of a date text: below 80 it is 20xx, from 80 on 19xx.
int FullYear(int two_digits);

}  // namespace reader
