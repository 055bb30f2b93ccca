/*
 * Fills *.msg directories for the tests and looks into them afterwards. PostMessage goes through a
 * FidoMsgBase from NewBase, while WriteMessageFile puts an encoded header and text on disk without
 * one. MessageNumbers and OtherNames divide a directory listing between them by the same test of
 * the name.
 */
#include "tests/msgbase/fido/fido_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "msgbase/fido/fido_number_map.h"
#include "tests/support/temp_dir.h"

namespace fido_test {

std::unique_ptr<msgbase::FidoMsgBase> NewBase(const std::string& dir) {
  auto base = std::make_unique<msgbase::FidoMsgBase>();
  EXPECT_TRUE(base->constructed_ok());
  base->SetAreaPath(dir);
  return base;
}

uint16_t PostMessage(const std::string& dir, const Post& p, uint32_t* number) {
  auto base = NewBase(dir);
  uint16_t code = base->OpenArea();
  // No message was begun, so *number stays as the caller set it.
  if (code != 0) return code;
  base->BeginNewMessage();
  for (const std::string& line : p.lines) {
    // A line starting with byte 01 is a control line and goes in by its own call; an empty line
    // counts as text.
    if (!line.empty() && line[0] == '\x01') {
      base->AppendControlLine(line);
    } else {
      base->AppendLine(line);
    }
  }
  base->SetMailKind(p.kind);
  base->PutFromName(p.from);
  base->PutToName(p.to);
  base->PutSubject(p.subject);
  base->PutPrivateFlag(p.private_flag);
  base->PutDateText(p.date);
  base->PutTimeText(p.time);
  base->PutLocalFlag(true);
  base->PutEchoFlag(false);
  base->PutOrigAddr(p.orig);
  base->PutDestAddr(p.dest);
  code = base->SaveMessage();
  if (number) *number = base->GetMessageNumber();
  base->CloseArea();
  return code;
}

void WriteMessageFile(const std::string& path, const msgbase::FidoHeader& header,
                      const std::string& text) {
  std::vector<uint8_t> bytes(msgbase::kFidoHeaderSize);
  msgbase::EncodeFidoHeader(header, bytes.data());
  bytes.insert(bytes.end(), text.begin(), text.end());
  kivo_test::WriteBytes(path, bytes);
}

std::vector<uint32_t> MessageNumbers(const std::string& dir) {
  std::vector<uint32_t> numbers;
  for (const std::string& name : kivo_test::ListDir(dir)) {
    // 0 means that the name is no message number. 32000.msg is matched by its name, so it is
    // listed even if the function gives 0 for it.
    if (uint32_t n = msgbase::FidoMessageNumberFromName(name)) numbers.push_back(n);
    else if (name == "32000.msg") numbers.push_back(32000);
  }
  // Sorted by value, so 2 comes before 10 and callers can take the first entry as the lowest.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::vector<std::string> OtherNames(const std::string& dir, const std::vector<std::string>& keep) {
  std::vector<std::string> others;
  for (const std::string& name : kivo_test::ListDir(dir)) {
    if (msgbase::FidoMessageNumberFromName(name) != 0 || name == "32000.msg") continue;
    if (std::find(keep.begin(), keep.end(), name) != keep.end()) continue;
    others.push_back(name);
  }
  return others;
}

std::string TextOf(const std::string& path) {
  std::string all = kivo_test::ReadString(path);
  // A file no longer than the header has no text; the check also keeps substr from throwing on a
  // shorter one.
  return all.size() > msgbase::kFidoHeaderSize ? all.substr(msgbase::kFidoHeaderSize) : std::string();
}

}  // namespace fido_test
