// The clock as UTC: seconds since 1970 and the local offset from UTC, for the
// control lines of a message that other systems read.
#pragma once
#include <cstdint>

namespace platform {

// Seconds since 1970-01-01 00:00 UTC (time()).
int64_t UnixSecondsNow();

// The offset of local time from UTC at this moment, in minutes east of UTC
// (Europe/Stockholm in winter: 60, America/New_York in winter: -300), as
// localtime_r gives it for the TZ in force.
int UtcOffsetMinutesNow();

}  // namespace platform
