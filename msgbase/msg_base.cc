// The defaults of MsgBase that formats keep: the text helpers built on
// AppendChar, the line reader built on GetTextChar and the text position, and
// the trivial answers of formats without locks, costs or reply chains.
#include "msgbase/msg_base.h"

#include "msgbase/shared_file.h"
#include "platform/dos_error.h"

namespace msgbase {

MsgBase::~MsgBase() = default;

uint16_t MsgBase::Settle(uint64_t mark, uint16_t code, uint16_t lock_code, std::string_view area) {
  const bool failed_since = FileFailureSince(mark);
  if (code == 0) {
    last_status_ = Status();
  } else if (code == lock_code && LockStatusSince(mark) && !LastLockStatus().ok()) {
    last_status_ = LastLockStatus();
  } else if (failed_since && LastFileFailure().held()) {
    // Another program holds the file through every attempt: busy, not failed.
    last_status_ = Status(platform::kDosLockViolation, CodeTable::kDos, LastFileFailure().file());
  } else if (failed_since) {
    last_status_ = LastFileFailure();
  } else {
    last_status_ = Status(code, code_table_, std::string(area));
  }
  return code;
}

bool MsgBase::LockArea() { return false; }
bool MsgBase::UnlockArea() { return false; }

void MsgBase::PutCost(uint16_t) {}
uint16_t MsgBase::GetCost() { return 0; }

void MsgBase::AppendText(std::string_view s) {
  for (char c : s) AppendChar(c);
}

void MsgBase::AppendLine(std::string_view s) {
  AppendText(s);
  AppendChar(13);
}

void MsgBase::AppendControlLine(std::string_view s) { AppendLine(s); }

// The next line of the text, wrapped at max_length. Line feeds, NULs and soft
// returns (141) are dropped; a carriage return ends the line and is the last
// character taken, so the cursor then stands on the next line's first
// character. A full line is cut after its last space, and the cursor moved back
// to just behind that space; a full line without a space keeps all of its
// characters and the cursor stays on the one that did not fit. After a wrap, one
// space that begins the continued line is dropped.
std::string MsgBase::GetTextLine(uint16_t max_length) {
  std::string line;
  if (TextAtEnd()) return line;
  bool continued = LineUnterminated;
  LineUnterminated = true;
  uint32_t after_last_space = GetTextPosition();
  size_t length_to_last_space = 0;
  while (line.size() < max_length && !TextAtEnd()) {
    const unsigned char c = static_cast<unsigned char>(GetTextChar());
    if (c == 0 || c == 10 || c == 141) continue;
    if (c == 13) {
      LineUnterminated = false;
      return line;
    }
    if (c == ' ') {
      if (line.empty() && continued) {
        continued = false;
        continue;
      }
      line += ' ';
      length_to_last_space = line.size();
      after_last_space = GetTextPosition();
      continue;
    }
    line += static_cast<char>(c);
  }
  if (TextAtEnd()) return line;
  // The line is full.
  if (length_to_last_space > 0) {
    line.resize(length_to_last_space);
    SetTextPosition(after_last_space);
  }
  return line;
}

std::string MsgBase::GetPlainTextLine(uint16_t max_length) {
  std::string line;
  do {
    line = GetTextLine(max_length);
  } while (!line.empty() && line[0] == 1 && !TextAtEnd());
  return line;
}

bool MsgBase::LastLineWrapped() { return LineUnterminated; }

uint32_t MsgBase::GetNextReply() { return 0; }
void MsgBase::PutNextReply(uint32_t) {}

void MsgBase::PutEchoFlag(bool) {}

uint32_t MsgBase::GetDisplayNumber() { return GetMessageNumber(); }

// The number of the last message that exists. The header at the cursor is
// loaded before its number is asked for, so that the answer is right also for a
// format whose GetMessageNumber tells the loaded header's number.
uint32_t MsgBase::GetHighestActiveNumber() {
  SeekFrom(GetHighestNumber());
  if (!SeekSucceeded()) SeekBackward();
  if (!SeekSucceeded()) return 0;
  LoadHeader();
  return GetMessageNumber();
}

}  // namespace msgbase
