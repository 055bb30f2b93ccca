/*
 * Posts messages into Ezycom areas for the tests and reads their files back as raw bytes.
 * PostMessage takes one message through the message base from opening to closing, while FileBytes
 * loads a whole file so that WordAt and LongAt can pick fields out of it by offset.
 */
#include "tests/msgbase/ezycom/ezycom_test_util.h"

#include "msgbase/check_files.h"
#include "msgbase/text_date.h"
#include "tests/msgbase/ezycom/ezycom_checker.h"

namespace ezycom_test {

std::string AreaId(const std::string& root, uint16_t board) {
  return "E" + msgbase::PadLeft(msgbase::NumberText(board), '0', 4) + root;
}

TestBase::TestBase() : root_(dir_.path() + "/") {
  kivo_test::MakeDir(root_ + "AREA1");
  kivo_test::MakeDir(root_ + "AREA2");
}

uint16_t PostMessage(const std::string& area, const Post& post, uint32_t* number) {
  msgbase::MsgBaseRef base;
  if (!msgbase::OpenMessageArea(area, base)) return 0xFFFF;
  base->BeginNewMessage();
  for (const std::string& line : post.lines) base->AppendLine(line);
  base->SetMailKind(post.kind);
  base->PutFromName(post.from);
  base->PutToName(post.to);
  base->PutSubject(post.subject);
  base->PutPrivateFlag(post.is_private);
  base->PutDateText(post.date);
  base->PutTimeText(post.time);
  base->PutLocalFlag(true);
  base->PutEchoFlag(post.echo);
  if (post.received) base->PutReceivedFlag(true);
  base->PutOrigAddr(post.orig);
  base->PutDestAddr(post.dest);
  uint16_t result = base->SaveMessage();
  // Asked for before the area closes, and also when SaveMessage reported an error, so the result
  // has to be checked first.
  if (number) *number = base->GetMessageNumber();
  msgbase::CloseMessageArea(base);
  return result;
}

std::string FileBytes(const std::string& path) {
  std::string bytes;
  msgbase::ReadWholeFile(path, &bytes);
  return bytes;
}

// A word that would run past the end gives 0xFFFF: in 10 bytes offset 8 still works, 9 does not. A
// stored 0xFFFF looks the same.
uint16_t WordAt(const std::string& bytes, size_t offset) {
  if (offset + 2 > bytes.size()) return 0xFFFF;
  return msgbase::GetU16(reinterpret_cast<const uint8_t*>(bytes.data() + offset));
}

uint32_t LongAt(const std::string& bytes, size_t offset) {
  if (offset + 4 > bytes.size()) return 0xFFFFFFFF;
  return msgbase::GetU32(reinterpret_cast<const uint8_t*>(bytes.data() + offset));
}

}  // namespace ezycom_test
