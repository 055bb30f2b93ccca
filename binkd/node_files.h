// The two files of a FrontDoor directory that kivobinkd makes for kivo and
// kivocfg: lastcall.fd from what the log showed, setup.fd from binkd's names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "binkd/binkd_config.h"
#include "binkd/call_log.h"
#include "stats/last_call_record.h"

namespace binkd {

// Today's and yesterday's counters and the two remotes, their texts made safe
// code page 437 and their addresses parsed (zone:net/node.point before "@").
stats::LastCallRecord MakeLastCallRecord(const CallLogResult& log, CalendarDay today);

// The 224 bytes of lastcall.fd.
std::vector<uint8_t> LastCallBytes(const stats::LastCallRecord& record);

// One setup.fd record of zeros with the system directory dir and the node's
// operator, system name and location.
std::vector<uint8_t> SetupBytes(const std::string& dir, const BinkdConfig& config);

}  // namespace binkd
