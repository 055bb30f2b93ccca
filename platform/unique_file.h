// A new private file under a unique name, kept in place: for a file that is
// built under that name and later renamed, so that the name is never free
// between choosing it and creating the file.
#pragma once
#include <string>
#include <string_view>

#include "platform/io_status.h"

namespace platform {

// Creates an empty file with a name of eight letters or digits (no extension,
// so no scanner takes it for anything of its own) in dir, with O_CREAT|O_EXCL
// and the permission bits given, closes it and leaves it there. *path is its
// full path (dir as given, "/" added when needed). The name is looked up in
// the exact spelling only: it is fresh, and no directory is read. Failure: the
// error of the create (3 for a missing directory); *path is then empty.
IoStatus CreateUniqueFile(std::string_view dir, unsigned mode, std::string* path);

}  // namespace platform
