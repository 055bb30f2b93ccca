// The date and time text of a *.msg header (20 bytes at offset 144) in both
// directions, and the packed "date written" stamp made from the same texts.
//
// Written as "DD Mon YY  HH:MM:SS" and a NUL. Read in four forms:
//   "DD Mon YY  HH:MM:SS"   (two blanks)
//   "DD Mon YY HH:MM:SS"    (one blank)
//   "Www DD Mon YY HH:MM"   (a weekday name first)
//   "DD-MM-YYYY HH:MM"
// Anything else reads as the date "09-06-89" and the time "19:76".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace msgbase {

constexpr char kFidoUnknownDate[] = "09-06-89";
constexpr char kFidoUnknownTime[] = "19:76";

// The eleven characters stored at 144: day, blank, month name, blank, year and
// two blanks, from a date text "MM-DD-YY" (a shorter text reads as if padded with
// blanks; a month number outside 1..12 gives "???").
std::string FidoDatePart(std::string_view mm_dd_yy);
// The time stored from 155: the time text with ":00" appended, cut to eight
// characters ("HH:MM" becomes "HH:MM:00", "HH:MM:SS" stays).
std::string FidoTimePart(std::string_view time);

// The packed DOS stamp for a date "MM-DD-YY" and a time "HH:MM": a two-digit year
// of 79 or less is 20YY, 80 or more 19YY; seconds 0. Fields that are not numbers
// count as 0.
uint32_t PackFidoDateWritten(std::string_view mm_dd_yy, std::string_view hh_mm);

// 1..12 for "JAN".."DEC" in any case, 0 for anything else.
int FidoMonthNumber(std::string_view abbrev);

struct FidoDateRead {
  std::string date;  // "MM-DD-YY"
  std::string time;  // "HH:MM"
  bool recognised = false;
};
// Reads the 20-byte field (up to its first NUL). When the form is not
// recognised, date and time are kFidoUnknownDate and kFidoUnknownTime.
FidoDateRead ParseFidoDateField(const uint8_t* field, size_t size);

}  // namespace msgbase
