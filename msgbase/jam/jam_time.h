// JAM time stamps: seconds since 1 January 1970 00:00:00 counted on the local
// clock (no time-zone adjustment), Gregorian calendar, 32-bit.
#pragma once
#include <cstdint>

#include "msgbase/text_date.h"

namespace msgbase {

// Seconds of a date and time. The day count is the Julian day number less
// 2440588 (1 January 1970); the sum wraps in 32 bits, so dates before 1970
// give large values, as every JAM reader computes them.
uint32_t JamTimeFrom(uint16_t year, uint16_t month, uint16_t day, uint16_t hour,
                     uint16_t minute, uint16_t second);
uint32_t JamTimeFrom(const BrokenDateTime& t);

// The date and time of a stamp (the inverse of JamTimeFrom for every 32-bit value).
BrokenDateTime JamTimeToDate(uint32_t seconds);

// The stamp of the clock as NowPacked reads it (seconds rounded down to even).
uint32_t JamTimeNow();

}  // namespace msgbase
