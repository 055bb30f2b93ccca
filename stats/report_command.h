// Writing a report: the template (CTL file) copied line by line into the
// report (OUT file), comments dropped and macros replaced. The OUT file is
// created first, so it exists, empty, even when the template is missing.
#pragma once
#include <string>

#include "stats/outcome.h"
#include "stats/run_state.h"

namespace stats {

Outcome RunReport(RunState& state, const std::string& out_path, const std::string& ctl_path);

// /LIST: logs the listing and shows the macro names.
Outcome RunList(RunState& state);

}  // namespace stats
