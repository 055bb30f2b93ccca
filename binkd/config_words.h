// The words of one line of binkd's configuration, by binkd's own rules (as
// binkd 1.1a reads them): blanks separate words; a "#" that begins a word
// begins a comment; double quotes group blanks into a word and are dropped,
// and a quote left open runs to the end of the line; a backslash takes the
// next character as it is, except \n, \r, \t, \xH or \xHH (hex) and \N to
// \NNN (octal); %NAME% is the environment variable NAME (empty when unset)
// and %% a lone "%". Single quotes are ordinary characters.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace binkd {

// Looks up an environment variable; false when unset.
using EnvironmentLookup = std::function<bool(std::string_view name, std::string* value)>;

std::vector<std::string> ConfigWords(std::string_view line, const EnvironmentLookup& env);

}  // namespace binkd
