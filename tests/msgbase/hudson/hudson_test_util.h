// Helpers of the Hudson tests: an open HudsonBase on a directory, one message
// posted the way the posting tool posts it, a base written record by record for
// fixtures too large to post, and a snapshot of every file for "not touched".
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "msgbase/hudson/hudson_base.h"
#include "msgbase/net_address.h"

namespace kivo_test {

// A HudsonBase for board in dir (not opened).
std::unique_ptr<msgbase::HudsonBase> MakeHudson(const std::string& dir, int board = 1);

struct TestMessage {
  TestMessage() = default;
  TestMessage(std::vector<std::string> text_lines) : lines(std::move(text_lines)) {}
  std::vector<std::string> lines;
  uint8_t kind = 0;
  bool echo = false;
  bool private_flag = false;
  msgbase::NetAddress orig, dest;
  std::string from = "Kivo", to = "All", subject = "Statistics";
};

// BeginNewMessage, the lines, the header in the posting tool's order, SaveMessage.
uint16_t PostMessage(msgbase::HudsonBase& base, const TestMessage& m);

// One message of a base written directly.
struct RawMessage {
  uint16_t number = 0;
  uint8_t board = 1;
  std::string to = "All";
  std::string text = "text\r";
  uint8_t attributes = 0x40;
};
// Writes the five files of a base holding these messages (one after the other,
// their texts in consecutive blocks) with consistent counters.
void WriteRawBase(const std::string& dir, const std::vector<RawMessage>& messages);

// Every file in dir with its bytes.
std::map<std::string, std::vector<uint8_t>> Snapshot(const std::string& dir);

}  // namespace kivo_test
