// The command line of kivopost. Parameters are taken from left to right, a later
// one overriding an earlier one. A parameter beginning with "-" or "/" is an
// option: its second character (either case) is the letter, the rest the value.
// Any other parameter is the file mask. On Linux an absolute path begins with "/"
// too: such a parameter is the file mask when it holds a further "/" and the text
// before its last "/" names an existing directory (/var/spool/ftn/kivo.txt);
// otherwise it stays an option (/SDaily, /AH001/var/msg, /D2:201/0). Options
// written with "-" are always options.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "post/post_settings.h"

namespace post {

inline constexpr const char kBanner[] = "KIVOPOST Version 1.0. A util for KIVO";
inline constexpr const char kInvalidParam[] = "Invalid cmd line param: ";
inline constexpr const char kValidMailTypes[] = " Valid mail types are E=Echo N=Netmail L=Local";

// True when the parameter is an absolute path to be taken as the file mask.
bool IsAbsoluteMask(std::string_view param);

// Applies one parameter to the settings; complaints go to out.
void ApplyParameter(std::string_view param, PostSettings& settings, const LineOut& out);

// The banner when there are no parameters or the first is "/?", then every
// parameter in order, starting from the defaults.
PostSettings ParseCommandLine(const std::vector<std::string>& args, const LineOut& out);

}  // namespace post
