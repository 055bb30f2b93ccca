/*
 * Turns one fuzz input into the files of a message area on disk and drives the msgbase interface
 * over them, reading first and posting last. WalkArea sets the clock and sleep hooks, cuts the
 * input with Split, fills a directory from MakeDir and opens the area by its identifier.
 * ReadMessage then runs at each message of the forward pass. Values read are thrown away, and the
 * directory is removed whether or not the area opened.
 */
#include "tests/fuzz/area_walk.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unistd.h>

#include "msgbase/area/area_factory.h"
#include "platform/clock.h"

namespace kivo_fuzz {
namespace {

constexpr std::string_view kSeparator = "KIVO|";
// Bounds on the walk itself; an operation that never returns is what the
// fuzzer's time-out catches.
constexpr int kMaxMessages = 300;
constexpr int kMaxLines = 3000;

// The pieces are views into the input, which must outlive them. Empty pieces are kept:
// "abKIVO|KIVO|c" gives "ab", "" and "c", and an empty input gives one empty piece.
std::vector<std::string_view> Split(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t at = all.find(kSeparator, start);
    if (at == std::string_view::npos) {
      parts.push_back(all.substr(start));
      break;
    }
    parts.push_back(all.substr(start, at - start));
    start = at + kSeparator.size();
  }
  return parts;
}

std::string MakeDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kivo-fuzz-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, zero-ended copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) std::abort();
  return buf.data();
}

void ReadMessage(msgbase::MsgBase& b) {
  b.LoadHeader();
  (void)b.GetFromName();
  (void)b.GetToName();
  (void)b.GetSubject();
  (void)b.GetDateText();
  (void)b.GetTimeText();
  (void)b.GetMessageNumber();
  (void)b.GetReplyTo();
  (void)b.GetFirstReply();
  msgbase::NetAddress a;
  b.GetOrigAddr(a);
  b.GetDestAddr(a);
  (void)b.HasPrivateFlag();
  (void)b.HasDeletedFlag();
  (void)b.HasEchoFlag();
  (void)b.GetSubAreaNumber();
  b.BeginTextRead();
  // Damaged text may never report its end, so the line count also stops the loop.
  for (int lines = 0; !b.TextAtEnd() && lines < kMaxLines; ++lines) {
    (void)b.GetTextLine(79);
  }
  b.SetTextPosition(0);
  (void)b.GetPlainTextLine(40);
}

}  // namespace

void WalkArea(const AreaLayout& layout, const uint8_t* data, size_t size) {
  // The clock is fixed so that an input does the same thing every time.
  platform::SetClockForTesting([] { return platform::MakeDateTime(2026, 12, 22, 10, 30, 0); });
  platform::SetSleepForTesting([](unsigned) {});
  std::vector<std::string_view> parts = Split(data, size);
  std::string dir = MakeDir();
  // Surplus pieces are dropped, and files without a piece are not made: one separator fills only
  // the first two names.
  for (size_t i = 0; i < layout.files.size() && i < parts.size(); ++i) {
    std::filesystem::path p = std::filesystem::path(dir) / layout.files[i];
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary);
    out.write(parts[i].data(), static_cast<std::streamsize>(parts[i].size()));
  }
  std::string id = layout.area_id;
  // Only the first "%DIR%" is replaced; 5 is its length.
  size_t at = id.find("%DIR%");
  if (at != std::string::npos) id.replace(at, 5, dir);

  msgbase::MsgBaseRef ref;
  if (msgbase::OpenMessageArea(id, ref)) {
    msgbase::MsgBase& b = *ref;
    (void)b.CountMessages();
    (void)b.GetHighestNumber();
    (void)b.GetLastReadFor(0);
    (void)b.GetLastReadFor(7);
    b.SeekFrom(0);
    for (int n = 0; b.SeekSucceeded() && n < kMaxMessages; ++n) {
      ReadMessage(b);
      b.SeekForward();
    }
    b.SeekFrom(b.GetHighestNumber());
    for (int n = 0; b.SeekSucceeded() && n < kMaxMessages; ++n) {
      uint32_t pos = b.GetCurrentPosition();
      b.LoadHeader();
      // Puts the position back in case loading the header moved it, so the step backward starts
      // from this message.
      b.SetCurrentPosition(pos);
      b.SeekBackward();
    }
    (void)b.GetHighestActiveNumber();
    b.FindToNameFirst("Sysop", "All");
    for (int n = 0; b.FindToNameSucceeded() && n < kMaxMessages; ++n) b.FindToNameNext();
    // Posting into whatever is there: it may fail with a code, never crash.
    b.BeginNewMessage();
    b.AppendLine("Posted into a damaged area.");
    b.AppendControlLine("\x01PID: fuzz");
    // The input's length picks the kind, 0 to 2: 7 bytes give 1.
    b.SetMailKind(static_cast<uint8_t>(size % 3));
    b.PutFromName("Fuzz");
    b.PutToName("Sysop");
    b.PutSubject("Check");
    b.PutDateText("12-22-26");
    b.PutTimeText("10:30:00");
    b.PutLocalFlag(true);
    b.PutOrigAddr(msgbase::NetAddress{2, 201, 3, 1});
    b.PutDestAddr(msgbase::NetAddress{2, 201, 0, 0});
    (void)b.SaveMessage();
    msgbase::CloseMessageArea(ref);
  }
  // With an error code, a failed removal does not throw.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace kivo_fuzz
