// lastcall.fd, which the mailer keeps in its system directory: the remote
// systems of the last inbound and outbound call and the call counters of today
// and yesterday. kivo only reads it; Encode exists for the tests and the sample
// generator.
//
// One 224-byte record (little-endian):
//   0   CallPeer  last inbound call
//   84  CallPeer  last outbound call
//   168 DayCounters today
//   196 DayCounters yesterday
// CallPeer (84 bytes): 0 text[30] system name, 31 text[40] location, 72/74/76/78
// int16 zone/net/node/point, 80 four unused bytes.
// DayCounters (28 bytes): int16 at 0..14 inbound, outbound, humans, files in,
// files out, good connects, bad connects, requests; 16 four unused bytes; int32
// at 20 bytes in and at 24 bytes out.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "stats/stat_counters.h"

namespace stats {

constexpr size_t kLastCallRecordSize = 224;
constexpr size_t kCallPeerSize = 84;
constexpr size_t kDayCountersSize = 28;
constexpr const char* kLastCallFileName = "lastcall.fd";

struct CallPeer {
  std::string name;      // at most 30 characters
  std::string location;  // at most 40 characters
  int16_t zone = 0, net = 0, node = 0, point = 0;

  static CallPeer Decode(const uint8_t* p);
  void Encode(uint8_t* p) const;
};

struct DayCounters {
  // Inbound calls to requests, in the order of StatCounters.
  std::array<int16_t, 8> calls{};
  int32_t bytesIn = 0;
  int32_t bytesOut = 0;

  // The eight counters as they are, then the byte counts in units of 1000
  // (integer division toward zero) kept to their low 16 bits.
  StatCounters ToStatCounters() const;

  static DayCounters Decode(const uint8_t* p);
  void Encode(uint8_t* p) const;
};

struct LastCallRecord {
  CallPeer inbound;
  CallPeer outbound;
  DayCounters today;
  DayCounters yesterday;

  static LastCallRecord Decode(const uint8_t* record);
  // Writes every field; the unused bytes are left as they are.
  void Encode(uint8_t* record) const;
};

}  // namespace stats
