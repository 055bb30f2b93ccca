// Permission bits of a file that was created private and is then published.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/io_status.h"

namespace platform {

// Gives the file (found ignoring case) the permission bits that File::Create
// gives a new file: 0644 less the process's umask. For a file built under a
// private mode (0600) and then renamed into a place where other programs of the
// node, possibly running as other users of the group, read it.
IoStatus SetSharedFileMode(std::string_view path);

// Tests only (CI runs as root, where chmod does not fail): fault is asked
// before every SetSharedFileMode with the path; a status other than ok fails
// the call with it and changes nothing. nullptr ends it.
void SetFileModeFaultForTesting(std::function<IoStatus(const std::string&)> fault);

}  // namespace platform
