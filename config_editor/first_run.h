// The first start, when there is no kivo.cfg: the prompt, then a new file with
// the creation values and four texts from the mailer's own setup (setup.fd in
// the directory named by FD): its system directory, the operator's name, the
// system name and the location.
#pragma once
#include <string_view>

#include "config_editor/run_outcome.h"
#include "platform/io_status.h"
#include "platform/screen.h"
#include "stats/config_record.h"
#include "stats/fd_setup_record.h"

namespace editor {

constexpr std::string_view kNotFoundPrompt =
    "Config file not found! Press \"Y\" to create. Any other key to abort.";
constexpr std::string_view kNoFdLines[3] = {
    "Fatal error. Please notify author!",
    "KIVOCFG reported:",
    "Can''t find FD enviroment variable. Please set befor trying again!",
};

// A new record: the creation values, and each of the four setup texts up to
// the first zero byte of its field, cut to 30 characters.
stats::ConfigRecord NewConfigRecord(const stats::FdSetupRecord& setup);

// Creates path holding exactly the record, in one write. An existing file (in
// any case) is never touched: 5. When the write fails the new file is removed
// again, so that no part of a record is left behind and the next start asks again.
platform::IoStatus CreateConfigFile(std::string_view path, const stats::ConfigRecord& record);

// Asks, and on "y" or "Y" creates kivo.cfg in the current directory.
// *created tells whether the file now exists; when it is false the program
// ends with the outcome returned (declined, FD missing, or a run-time error).
RunOutcome RunFirstRun(platform::Screen& screen, platform::Keyboard& keyboard, bool* created);

}  // namespace editor
