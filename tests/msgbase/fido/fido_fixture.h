// Helpers of the *.msg tests: posting one message through MsgBase in the
// posting tool's order, writing message files by hand, and listing what a
// directory holds.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "msgbase/fido/fido_header.h"
#include "msgbase/fido/fido_msg_base.h"
#include "msgbase/net_address.h"

namespace fido_test {

struct Post {
  std::string from = "Kivo";
  std::string to = "All";
  std::string subject = "Statistics";
  std::vector<std::string> lines;
  uint8_t kind = msgbase::kMailLocal;
  bool private_flag = false;
  std::string date = "03-05-94";
  std::string time = "17:32:10";
  msgbase::NetAddress orig;
  msgbase::NetAddress dest;
};

// An unopened FidoMsgBase for the directory (its SetAreaPath called).
std::unique_ptr<msgbase::FidoMsgBase> NewBase(const std::string& dir);

// OpenArea, BeginNewMessage, the lines, the header in the posting tool's order,
// SaveMessage. The result of SaveMessage (or of OpenArea when that fails);
// *number (when given) the number the message got.
uint16_t PostMessage(const std::string& dir, const Post& post, uint32_t* number = nullptr);

// A message file made by hand: the header, then the text bytes as given.
void WriteMessageFile(const std::string& path, const msgbase::FidoHeader& header,
                      const std::string& text);

// The names of the directory that are messages, as numbers, sorted.
std::vector<uint32_t> MessageNumbers(const std::string& dir);
// The names that are neither messages nor the given keepers: leftovers such as
// temporary files.
std::vector<std::string> OtherNames(const std::string& dir, const std::vector<std::string>& keep = {});

// The text part (from offset 190) of a message file, as bytes.
std::string TextOf(const std::string& path);

}  // namespace fido_test
