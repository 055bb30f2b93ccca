// kivo --svg FILE [--days N] and kivo --html FILE [--days N]: the history as a
// picture, written before and without the start-up checks (as --help is). They
// need kivo.cfg (for the system name) and the history, nothing else: no
// lastcall.fd, and they write no log line. Messages go to standard error; the
// exit code is 0 when the file is written, 1 for a wrong command line or a
// missing kivo.cfg, and the DOS error number when a file operation fails.
#pragma once
#include "stats/command_line.h"
#include "stats/console.h"

namespace stats {

int RunPicture(const Command& command, Console& console);

}  // namespace stats
