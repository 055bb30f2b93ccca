// Dates of a Squish message header: the 4-byte stamp (DOS date, then DOS time)
// and the date text "DD NNN YY  HH:MM:00" built from the texts the poster gave.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/squish/squish_records.h"
#include "msgbase/text_date.h"

namespace msgbase {

// The two halves of a packed date and time (date in its high word), in the
// stamp's order: date first, then time.
SquishStampValue SquishStamp(uint32_t packed);
// Back to a packed date and time.
uint32_t SquishStampPacked(const SquishStampValue& stamp);

// The date and time of a message from its texts: year = characters 7-8 of the
// date text ("MM-DD-YY"), month 1-2, day 4-5; hour = characters 1-2 of the time
// text, minute 4-5; second 0. A piece that is not a number is 0. A year of 79
// or less is 20YY, otherwise 19YY.
BrokenDateTime SquishDateFromTexts(std::string_view date_text, std::string_view time_text);

// Packs the parts, each kept to the bits of its field (a wild month or hour
// from a bad date text never spills into the neighbouring field).
uint32_t SquishPack(const BrokenDateTime& t);

// "DD NNN YY  " filled from t, then the first five characters of the time
// text and ":00": "05 Mar 96  14:07:00".
std::string SquishDateText(const BrokenDateTime& t, std::string_view time_text);

}  // namespace msgbase
