/*
 * Turns the log's result and binkd's configuration into the contents of the two files, in memory
 * only. The last-call data passes through a record before it becomes bytes; the setup bytes come
 * straight from the configuration. Missing remotes are no error: their fields keep the record's
 * defaults.
 */
#include "binkd/node_files.h"

#include "binkd/remote_text.h"
#include "msgbase/net_address.h"
#include "stats/calendar_day.h"
#include "stats/fd_setup_record.h"

namespace binkd {

namespace {

stats::CallPeer PeerOf(const std::optional<LoggedRemote>& remote) {
  stats::CallPeer peer;
  if (!remote) return peer;
  peer.name = RemoteText(remote->name, kRemoteNameWidth);
  peer.location = RemoteText(remote->location, kRemoteLocationWidth);
  std::string_view address = remote->address;
  // Without an "@", find gives npos and substr keeps the whole address.
  address = address.substr(0, address.find('@'));
  msgbase::NetAddress a;
  // An address that does not parse leaves the four numbers at their defaults, while the name and
  // location already set stay.
  if (msgbase::ParseNetAddress(address, msgbase::NetAddress{}, &a)) {
    peer.zone = static_cast<int16_t>(a.zone);
    peer.net = static_cast<int16_t>(a.net);
    peer.node = static_cast<int16_t>(a.node);
    peer.point = static_cast<int16_t>(a.point);
  }
  return peer;
}

}  // namespace

stats::LastCallRecord MakeLastCallRecord(const CallLogResult& log, CalendarDay today) {
  stats::LastCallRecord r;
  r.inbound = PeerOf(log.lastInbound);
  r.outbound = PeerOf(log.lastOutbound);
  r.today = log.Day(today).ToDayCounters();
  r.yesterday = log.Day(stats::DayBefore(today)).ToDayCounters();
  return r;
}

std::vector<uint8_t> LastCallBytes(const stats::LastCallRecord& record) {
  std::vector<uint8_t> bytes(stats::kLastCallRecordSize, 0);
  record.Encode(bytes.data());
  return bytes;
}

std::vector<uint8_t> SetupBytes(const std::string& dir, const BinkdConfig& config) {
  std::vector<uint8_t> bytes(stats::kFdSetupRecordSize, 0);
  stats::FdSetupRecord r;
  // The directory goes in as given, without the conversion and cutting that the three texts below
  // get.
  r.systemDir = dir;
  r.sysopName = SafeCp437Text(config.sysop, stats::kSetupSysopName.width);
  r.systemName = SafeCp437Text(config.sysname, stats::kSetupSystemName.width);
  r.location = SafeCp437Text(config.location, stats::kSetupLocation.width);
  r.Encode(bytes.data());
  return bytes;
}

}  // namespace binkd
