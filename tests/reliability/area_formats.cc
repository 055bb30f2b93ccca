#include "tests/reliability/area_formats.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include <gtest/gtest.h>

#include "msgbase/area/area_factory.h"
#include "msgbase/problem_shape.h"
#include "tests/msgbase/ezycom/ezycom_checker.h"
#include "tests/msgbase/fido/fido_checker.h"
#include "tests/msgbase/hudson/hudson_check.h"
#include "tests/msgbase/jam/jam_checker.h"
#include "tests/msgbase/squish/squish_checker.h"
#include "tests/support/temp_dir.h"

namespace reliability {

namespace {

constexpr uint16_t kEzycomBoard = 7;

}  // namespace

const std::vector<AreaFormat>& Formats() {
  static const std::vector<AreaFormat> formats = {
      {"hudson", true}, {"jam", true}, {"squish", true}, {"fido", false}, {"ezycom", false}};
  return formats;
}

const AreaFormat& FormatNamed(const std::string& name) {
  for (const AreaFormat& f : Formats()) {
    if (f.name == name) return f;
  }
  throw std::invalid_argument("no format " + name);
}

TestArea::TestArea(const std::string& format, const std::string& dir) : format_(format) {
  files_dir_ = dir + "/area";
  kivo_test::MakeDir(files_dir_);
  if (format == "hudson") {
    area_id_ = "H001" + files_dir_;
  } else if (format == "jam" || format == "squish") {
    base_ = files_dir_ + "/echo";
    area_id_ = (format == "jam" ? "J" : "S") + base_;
    msgbase::MsgBaseRef ref;
    EXPECT_TRUE(msgbase::MakeMessageBase(area_id_, ref));
    if (ref) {
      EXPECT_EQ(ref->CreateArea(0, 0), 0) << "creating " << area_id_;
      msgbase::DisposeMessageBase(ref);
    }
  } else if (format == "fido") {
    area_id_ = "F" + files_dir_;
  } else if (format == "ezycom") {
    kivo_test::MakeDir(files_dir_ + "/AREA1");
    area_id_ = "E000" + std::to_string(kEzycomBoard) + files_dir_ + "/";
  } else {
    ADD_FAILURE() << "no format " << format;
  }
}

namespace {

std::vector<std::string> Without(std::vector<std::string> problems, const std::vector<std::string>& shapes) {
  std::erase_if(problems, [&shapes](const std::string& p) {
    for (const std::string& s : shapes) {
      if (msgbase::MatchesShape(p, s)) return true;
    }
    return false;
  });
  return problems;
}

}  // namespace

std::vector<std::string> TestArea::Check(Ordeal ordeal) const {
  const bool just_killed = ordeal == Ordeal::kJustKilled;
  const bool killed = just_killed || ordeal == Ordeal::kKilledBefore;
  if (format_ == "hudson") {
    std::vector<std::string> problems = kivo_test::CheckHudsonBase(files_dir_);
    if (just_killed) {
      // A poster killed between its first record and its counters leaves
      // records the counters do not include; the next poster takes them back
      // under the lock before it saves.
      problems = Without(problems, {"msgidx.bbs does not hold one record per header",
                                    "msgtoidx.bbs does not hold one record per header",
                                    "msghdr.bbs holds a partial record", "msgtxt.bbs holds a partial block",
                                    "highest number is *",
                                    "total is *", "board 1 count is *", "export list entry *"});
    }
    return problems;
  }
  if (format_ == "jam") {
    jam_test::JamCheckOptions o;
    // A poster killed after writing its text and before its header leaves that
    // text in the text file, unreferenced (later texts follow it).
    o.texts_back_to_back = !killed;
    // Killed after its header and before the header-info block: the message is
    // there whole, the block's two counters stay one lower.
    std::vector<std::string> problems = jam_test::CheckJamArea(base_, o).problems;
    if (killed) {
      problems = Without(problems, {"header-info counts * active messages, * found",
                                    "modification counter * for * changes"});
    }
    if (just_killed) {
      // Killed between its index record and its header: the record points at
      // the end of the header file (or at a header cut short there); the next
      // poster takes it off under the lock.
      problems = Without(problems, {"index has * records for * headers", "partial index record",
                                    "a partial header at the end of the header file*"});
    }
    return problems;
  }
  if (format_ == "squish") {
    std::vector<std::string> problems = squish_test::CheckSquishArea(base_).problems;
    if (just_killed) {
      // Killed after its frame was written whole and linked, before the base
      // header: the chain runs on to that frame behind the end-of-file mark,
      // and the index (written first) holds its record. The next poster writes
      // behind it and links past it.
      problems = Without(problems, {"message frame at *: outside the frames of the file",
                                    "index holds * bytes for * messages"});
    }
    return problems;
  }
  if (format_ == "fido") {
    std::vector<std::string> problems = fido_test::CheckFidoDirectory(files_dir_);
    // A poster killed while writing its message leaves the temporary file that
    // was to be renamed into place; no reader takes it for a message, and no
    // later poster may remove it (it cannot tell it from another's work).
    if (killed) problems = Without(problems, {"*: temporary file left behind"});
    return problems;
  }
  if (format_ == "ezycom") {
    ezycom_test::CheckOptions o;
    // The text is appended before its header: a poster killed in between leaves
    // text that no header points at.
    o.texts_as_written = !killed;
    std::vector<std::string> problems = ezycom_test::CheckBoard(files_dir_ + "/", kEzycomBoard, o);
    // Killed after the header and before the fast-index record and the count
    // word: the message is there whole, but has no fast-index record and is
    // not counted.
    if (killed) {
      problems = Without(problems, {"count word * but * header records",
                                    "message * has 0 fast index records, expected 1"});
    }
    // Killed in the middle of a record: the next save writes its record over
    // the part.
    if (just_killed) {
      problems = Without(problems, {"header file of * bytes is not whole records", "MSGFAST.BBS is not whole records"});
    }
    return problems;
  }
  return {"no format " + format_};
}

std::map<std::string, std::string> TestArea::Files() const {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(files_dir_)) {
    if (!e.is_regular_file()) continue;
    files[fs::relative(e.path(), files_dir_).string()] = kivo_test::ReadString(e.path().string());
  }
  return files;
}

std::vector<ReadMessage> ReadArea(const std::string& area_id, std::string* error,
                                  const std::function<bool(const std::string&)>& text_of) {
  std::vector<ReadMessage> messages;
  msgbase::MsgBaseRef base;
  if (!msgbase::MakeMessageBase(area_id, base)) {
    if (error) *error = "unknown area";
    return messages;
  }
  if (!base->AreaExists()) return messages;  // nothing posted yet
  uint16_t code = base->OpenArea();
  if (code != 0) {
    if (error) *error = "OpenArea gives " + std::to_string(code);
    return messages;
  }
  base->SeekFrom(0);
  while (base->SeekSucceeded() && messages.size() < 100000) {
    base->LoadHeader();
    ReadMessage m;
    m.number = base->GetMessageNumber();
    m.subject = base->GetSubject();
    m.from = base->GetFromName();
    m.to = base->GetToName();
    m.text_read = !text_of || text_of(m.subject);
    if (m.text_read) {
      base->BeginTextRead();
      for (int n = 0; !base->TextAtEnd() && n < 100000; ++n) {
        std::string line = base->GetTextLine(255);
        if (!line.empty() && line[0] == '\x01') {
          m.control_lines.push_back(line);
          continue;
        }
        m.lines.push_back(line);
      }
      while (!m.lines.empty() && m.lines.back().empty()) m.lines.pop_back();
    }
    messages.push_back(std::move(m));
    uint32_t before = base->GetCurrentPosition();
    base->SeekForward();
    if (base->SeekSucceeded() && base->GetCurrentPosition() == before) break;
  }
  msgbase::CloseMessageArea(base);
  return messages;
}

}  // namespace reliability
