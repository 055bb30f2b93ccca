// kivobinkd: makes a binkd node look to kivo and kivocfg like a FrontDoor
// directory. It reads binkd's configuration and log, writes lastcall.fd (whole
// and atomically) and, when it is missing, setup.fd.
//
// Exit status: 0 done (warnings included), 1 a failure (nothing half written;
// lastcall.fd stays as it was), 2 a wrong command line.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace binkd {

using LineOut = std::function<void(std::string_view)>;

inline constexpr const char kUsage[] =
    "Usage: kivobinkd [-c CONFIG] [-l LOG]... [-d DIR] [--today YYYY-MM-DD] [--json] [--history]";
inline constexpr const char kVersion[] = "kivobinkd 1.0b";

// out: standard output (--help, --version, --json); err: messages.
int RunKivobinkd(const std::vector<std::string>& args, const LineOut& out, const LineOut& err);

}  // namespace binkd
