// Renaming a file into a name that the caller has just found free in every
// case, by reading the directory itself: the rename then needs no case lookup
// (which would read the directory a second time) and only has to refuse a file
// of exactly that name that appeared since.
#pragma once
#include <string_view>

#include "platform/io_status.h"

namespace platform {

// Renames from to to, both taken as spelled ("\" is "/"), never replacing an
// existing to of exactly that spelling: then 5 and both files stay as they are.
// A missing from: 2; a missing directory of to: 3. Unlike RenameNoReplace, a
// file of the same name in another case is not looked for: the caller has.
IoStatus RenameNoReplaceAsSpelled(std::string_view from, std::string_view to);

}  // namespace platform
