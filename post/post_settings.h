// The settings of one kivopost run: set from the command line, then changed by
// the % command lines of the text files posted (a change stays in force for the
// files that follow in the same run).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "msgbase/net_address.h"
#include "post/message_options.h"

namespace post {

constexpr size_t kMaxName = 50;
constexpr size_t kMaxSubject = 100;
constexpr size_t kMaxArea = 128;
constexpr size_t kMaxMask = 255;
constexpr size_t kMaxAddressText = 128;

struct PostSettings {
  std::string from_name = "KIVO";
  std::string to_name = "All";
  std::string subject = "Statistics";
  std::string area;  // AreaId; empty names no area
  std::string file_mask = "Kivo.Txt";
  uint8_t mail_kind = 0;  // 0 local, 1 echomail, 2 netmail
  bool private_flag = false;
  bool erase_after = false;
  bool echo_flag = false;
  msgbase::NetAddress orig;
  msgbase::NetAddress dest;
  MessageOptions message;  // long options only; no % line changes them
};

// Where the run's screen lines go: one call per line.
using LineOut = std::function<void(std::string_view)>;

// The first characters of a text, at most n.
std::string Cut(std::string_view text, size_t n);

}  // namespace post
