/*
 * Hands out rising serials that separate runs share through one small file. NextMsgidSerial passes
 * the current time as the floor to NextSerialFromStateFile, which opens, locks, reads, rewrites
 * and unlocks in that order; when that returns false, a counter in static variables takes over.
 * The read must lie under the lock, or two runs could take the same number.
 */
#include "post/msgid_serial.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/utc_time.h"
#include "post/diagnostics.h"

namespace post {

namespace {

constexpr int kLockAttempts = 1000;  // 10 s of 10 ms pauses: posters hold it for a moment
constexpr unsigned kLockPauseMs = 10;
constexpr size_t kStateSize = 9;  // eight hex digits and "\n"

// Stops at the first character that is not a hex digit, so an empty file gives 0 and "0000001f\n"
// gives 31. Eight digits at most just fill the 32 bits.
uint32_t ParseHex(const char* text, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n && i < 8; ++i) {
    const char c = text[i];
    uint32_t d;
    if (c >= '0' && c <= '9') {
      d = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    v = (v << 4) | d;
  }
  return v;
}

void MakeParents(const std::string& path) {
  // The state directory and its kivo directory; the levels above are the user's.
  const size_t kivo = path.rfind('/');
  if (kivo == std::string::npos || kivo == 0) return;
  const size_t state = path.rfind('/', kivo - 1);
  // For "/home/u/.local/state/kivo/msgid" this makes "/home/u/.local", then "state" in it, then
  // "kivo", outermost first since a directory needs its parent. If one cannot be made, creating
  // the file fails in OpenState.
  if (state != std::string::npos && state > 0) {
    const size_t local = path.rfind('/', state - 1);
    if (local != std::string::npos && local > 0) platform::MakeDirectory(path.substr(0, local));
    platform::MakeDirectory(path.substr(0, state));
  }
  platform::MakeDirectory(path.substr(0, kivo));
}

platform::IoStatus OpenState(const std::string& path, platform::File* file) {
  platform::IoStatus s = file->Open(path, platform::kOpenReadWriteDenyNone);
  if (s.ok() || (s.code() != 2 && s.code() != 3)) return s;
  MakeParents(path);
  s = file->CreateExclusive(path, 0600);
  // Two runs can both find no file; the one whose exclusive create comes second opens the file of
  // the first, so both lock the same one.
  if (!s.ok() && s.code() == 5) s = file->Open(path, platform::kOpenReadWriteDenyNone);  // made meanwhile
  return s;
}

bool LockState(platform::File& file) {
  for (int i = 0; i < kLockAttempts; ++i) {
    platform::IoStatus s = file.Lock(0, 1);
    if (s.ok() || s.code() == 1) return true;  // 1: no locking here, as everywhere
    // Only code 33 is waited out; any other error ends the attempt at once.
    if (s.code() != 33) return false;
    platform::SleepMilliseconds(kLockPauseMs);
  }
  return false;
}

}  // namespace

std::string MsgidStatePath() {
  std::string base;
  // A relative XDG_STATE_HOME is passed over and HOME is tried.
  if (platform::GetEnvironment("XDG_STATE_HOME", &base) && !base.empty() && base[0] == '/') {
    return base + "/kivo/msgid";
  }
  if (platform::GetEnvironment("HOME", &base) && !base.empty()) {
    return base + "/.local/state/kivo/msgid";
  }
  return std::string();
}

bool NextSerialFromStateFile(const std::string& path, uint32_t floor, uint32_t* serial) {
  platform::File file;
  if (path.empty() || !OpenState(path, &file).ok()) return false;
  if (!LockState(file)) return false;
  char text[kStateSize] = {};
  size_t got = 0;
  if (!file.Seek(0).ok() || !file.Read(text, sizeof text, &got).ok()) return false;
  const uint32_t last = ParseHex(text, got);
  // With last at 100, a floor of 90 gives 101 and a floor of 500 gives 500. UINT32_MAX is treated
  // apart because adding 1 would wrap to 0.
  uint32_t next = last == UINT32_MAX ? floor : last + 1;
  if (next < floor) next = floor;
  char out[kStateSize + 1];
  std::snprintf(out, sizeof out, "%08x\n", static_cast<unsigned>(next));
  // Truncate drops whatever a longer file held past the nine bytes.
  if (!file.Seek(0).ok() || !file.Write(out, kStateSize).ok() || !file.Truncate(kStateSize).ok()) {
    return false;
  }
  file.Commit();
  // Released after the write, so a waiting run reads the new serial.
  file.Unlock(0, 1);
  *serial = next;
  return true;
}

uint32_t NextMsgidSerial() {
  static uint32_t last_time_based = 0;
  static bool told = false;
  const uint32_t now = static_cast<uint32_t>(platform::UnixSecondsNow());
  uint32_t serial = 0;
  const std::string path = MsgidStatePath();
  if (NextSerialFromStateFile(path, now, &serial)) return serial;
  // Three time-based serials taken within second 1000 are 1000, 1001 and 1002.
  serial = now > last_time_based ? now : last_time_based + 1;
  last_time_based = serial;
  if (!told) {
    told = true;
    Diagnose("--msgid: no usable serial state file " + (path.empty() ? std::string("(HOME is not set)") : path) +
             ", the MSGID serials of this run are time-based");
  }
  return serial;
}

}  // namespace post
