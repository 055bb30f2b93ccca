// The rename for files that one program owns whole and rewrites as a whole
// (lastcall.fd from the mailer's log): the new version is built under a unique
// name beside the old one and then takes its place in one step, so that a
// reader finds either the old file or the new one, never a part of either.
// Message files never use it: their rename must not replace.
#pragma once
#include <string_view>

#include "platform/io_status.h"

namespace platform {

// Renames from to to, both taken as spelled ("\" is "/"), replacing an existing
// to atomically (rename(2)). Both must be on one file system; to must not be a
// directory. A missing from: 2; a missing directory of to: 3; other failures:
// the DOS number of the error. On failure both files stay as they were.
IoStatus RenameReplacing(std::string_view from, std::string_view to);

}  // namespace platform
