/*
 * Reads the system clock, and turns the local zone's offset from seconds into minutes: -18000
 * gives -300.
 */
#include "platform/utc_time.h"

#include <ctime>

namespace platform {

int64_t UnixSecondsNow() { return static_cast<int64_t>(time(nullptr)); }

int UtcOffsetMinutesNow() {
  time_t now = time(nullptr);
  struct tm local {};
  if (localtime_r(&now, &local) == nullptr) return 0;
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace platform
