// The name and location a remote system sends, as binkd logs them (its raw
// bytes, "\" and control bytes written as \xNN), made into the code page 437
// texts of lastcall.fd. They end up in kivo's report and from there in a
// posted message, so nothing in them may act as a control or a command line.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace binkd {

constexpr size_t kRemoteNameWidth = 30;
constexpr size_t kRemoteLocationWidth = 40;

// \xNN (two hex digits) becomes its byte; everything else is kept.
std::string DecodeLogEscapes(std::string_view logged);

// A text of the node's own (binkd's configuration, already unquoted) made
// safe the same way: converts valid multi-byte UTF-8 to code page 437 ("?" for
// characters it lacks), keeps other bytes, makes every byte below 32 and 127 a
// "?", puts a blank before a leading "%", cuts to width.
std::string SafeCp437Text(std::string_view text, size_t width);

// Decodes the escapes, then as SafeCp437Text. Converts valid multi-byte UTF-8 to code page 437 ("?"
// for characters it lacks) and keeps other bytes as they are; makes every byte
// below 32 and 127 a "?"; puts a blank before a leading "%"; cuts to width.
std::string RemoteText(std::string_view logged, size_t width);

}  // namespace binkd
