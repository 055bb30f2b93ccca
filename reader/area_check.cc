// kivoread --check. The format's checker reads the files as they lie on disk;
// on a live base the format's update byte is held with a shared (read) lock
// meanwhile, taken as a writer takes the update lock (150 attempts 100 ms
// apart), so that no save is half done while the files are read. An Ezycom
// board has no update byte: its text file, which a writer holds denying
// writes for the whole save, is opened read-only denying writes instead. Problems
// that a writer killed mid-save is allowed to leave (docs/ names them per
// format; the next writer takes them back or writes past them) are reported
// as such and are not damage.
#include "reader/area_check.h"

#include <string_view>
#include <vector>

#include "msgbase/ezycom/ezycom_checker.h"
#include "msgbase/ezycom/ezycom_names.h"
#include "msgbase/fido/fido_checker.h"
#include "msgbase/hudson/hudson_checker.h"
#include "msgbase/hudson/hudson_files.h"
#include "msgbase/hudson/hudson_records.h"
#include "msgbase/jam/jam_checker.h"
#include "msgbase/problem_shape.h"
#include "msgbase/shared_file.h"
#include "msgbase/squish/squish_checker.h"
#include "msgbase/text_date.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "reader/reader_run.h"

namespace reader {

namespace {

struct Allowance {
  const char* shape;
  const char* why;
};

// What a writer killed mid-save leaves, per format.
const std::vector<Allowance>& Leftovers(Format format) {
  static const std::vector<Allowance> hudson = {
      {"msgidx.bbs does not hold one record per header", "records behind the counters"},
      {"msgtoidx.bbs does not hold one record per header", "records behind the counters"},
      {"msghdr.bbs holds a partial record", "a record cut short behind the counters"},
      {"msgtxt.bbs holds a partial block", "a block cut short behind the counters"},
      {"highest number is *", "a message saved before its counters"},
      {"total is *", "a message saved before its counters"},
      {"board * count is *", "a message saved before its counters"},
      {"export list entry *", "an export entry of a save cut short"}};
  static const std::vector<Allowance> jam = {
      {"header-info counts * active messages, * found", "a message saved before the header-info block"},
      {"modification counter * for * changes", "a message saved before the header-info block"},
      {"index has * records for * headers", "an index record written before its header"},
      {"partial index record", "an index record cut short"},
      {"a partial header at the end of the header file*", "a header cut short"}};
  static const std::vector<Allowance> squish = {
      {"message frame at *: outside the frames of the file", "a frame linked before the base header"},
      {"index holds * bytes for * messages", "an index record written before the base header"}};
  static const std::vector<Allowance> fido = {
      {"*: temporary file left behind", "the temporary file of a message not renamed into place"}};
  static const std::vector<Allowance> ezycom = {
      {"count word * but * header records", "a header saved before its count word"},
      {"message * has 0 fast index records, expected 1", "a header saved before its fast-index record"},
      {"header file of * bytes is not whole records", "a header record cut short"},
      {"MSGFAST.BBS is not whole records", "a fast-index record cut short"}};
  switch (format) {
    case Format::kHudson: return hudson;
    case Format::kJam: return jam;
    case Format::kSquish: return squish;
    case Format::kFido: return fido;
    case Format::kEzycom: return ezycom;
  }
  return fido;
}

// The shared lock on the format's update byte, held while the files are read.
class ReadLock {
 public:
  // An empty path: the format has no update byte.
  uint16_t Take(const std::string& path, uint64_t offset, uint64_t length) {
    if (path.empty()) return 0;
    platform::IoStatus st = file_.Open(path, msgbase::kModeReadDenyNone);
    if (!st.ok()) return st.code();
    st = msgbase::RetryAsWriters([&] { return file_.Lock(offset, length, /*exclusive=*/false); },
                                 [](const platform::IoStatus& s) { return s.code() == platform::kDosLockViolation; });
    if (st.code() == platform::kDosInvalidFunction) return 0;  // no locking here
    if (st.ok()) {
      offset_ = offset;
      length_ = length;
      held_ = true;
    }
    return st.code();
  }
  // Ezycom: the board's text file opened read-only denying writes (a shared
  // lock of the whole file), tried as often as a writer tries it.
  uint16_t TakeFile(const std::string& path) {
    return msgbase::RetryAsWriters([&] { return file_.Open(path, platform::kOpenReadDenyWrite); },
                                   [](const platform::IoStatus& s) { return s.sharing_conflict(); })
        .code();
  }
  ~ReadLock() {
    if (held_) (void)file_.Unlock(offset_, length_);
  }

 private:
  platform::File file_;
  uint64_t offset_ = 0, length_ = 0;
  bool held_ = false;
};

std::string Location(const std::string& area_id) { return area_id.substr(1); }

}  // namespace

int CheckArea(const std::string& area_id, Format format, const TextOut& out) {
  const std::string place = Location(area_id);
  std::string lock_file;
  uint64_t lock_offset = 0, lock_length = 1;
  std::string hudson_dir;
  msgbase::EzycomAreaName ezycom;
  switch (format) {
    case Format::kHudson:
      hudson_dir = place.substr(3);
      msgbase::AddBackslash(hudson_dir);
      lock_file = msgbase::hudson::HudsonFileName(hudson_dir, msgbase::hudson::kInfoName);
      lock_offset = msgbase::hudson::kLockOffset;
      lock_length = msgbase::hudson::kLockLength;
      break;
    case Format::kJam: lock_file = place + ".jhr"; break;
    case Format::kSquish: lock_file = place + ".sqd"; break;
    case Format::kFido: break;
    case Format::kEzycom: ezycom = msgbase::ParseEzycomAreaName(place); break;
  }
  std::string shown = place;
  if (format == Format::kHudson) shown = hudson_dir;
  if (format == Format::kEzycom) shown = ezycom.board_dir;
  ReadLock lock;
  uint16_t code = 0;
  if (format == Format::kEzycom) {
    lock_file = msgbase::EzycomTextPath(ezycom);
    code = lock.TakeFile(lock_file);
    // A missing file or board: the checker reports it.
    if (code == platform::kDosFileNotFound || code == platform::kDosPathNotFound) code = 0;
  } else {
    code = lock.Take(lock_file, lock_offset, lock_length);
  }
  if (code != 0) {
    out("kivoread: " + lock_file +
        (format == Format::kEzycom ? ": could not be opened denying writes: "
                                   : ": the update byte could not be locked for reading: ") +
        platform::DosErrorText(code) + " (error " + std::to_string(code) + ")");
    return kExitNotFound;
  }
  std::vector<std::string> problems;
  switch (format) {
    case Format::kHudson: problems = msgbase::hudson_check::CheckHudsonBase(hudson_dir); break;
    case Format::kJam: {
      // Areas that other programs write too may keep gaps between texts and
      // count changes in their own way.
      msgbase::jam_check::JamCheckOptions o;
      o.texts_back_to_back = false;
      o.exact_mod_counter = false;
      problems = msgbase::jam_check::CheckJamArea(place, o).problems;
      break;
    }
    case Format::kSquish: problems = msgbase::squish_check::CheckSquishArea(place).problems; break;
    case Format::kFido: {
      msgbase::fido_check::FidoCheckOptions o;
      o.strict = false;
      problems = msgbase::fido_check::CheckFidoDirectory(place, o);
      break;
    }
    case Format::kEzycom: {
      msgbase::ezycom_check::CheckOptions o;
      o.texts_as_written = false;
      problems = msgbase::ezycom_check::CheckBoard(ezycom.root, ezycom.board, o);
      break;
    }
  }
  size_t damage = 0, leftovers = 0;
  for (const std::string& p : problems) {
    const Allowance* allowed = nullptr;
    for (const Allowance& a : Leftovers(format)) {
      if (msgbase::MatchesShape(p, a.shape)) allowed = &a;
    }
    if (allowed != nullptr) {
      out(shown + ": left by a killed writer (" + allowed->why + "): " + p);
      ++leftovers;
    } else {
      out(shown + ": " + p);
      ++damage;
    }
  }
  std::string summary = "Checked " + area_id + ": ";
  summary += damage == 0 ? "whole" : std::to_string(damage) + (damage == 1 ? " problem" : " problems");
  if (leftovers != 0) {
    summary += ", " + std::to_string(leftovers) + " leftover" + (leftovers == 1 ? "" : "s") +
               " of a killed writer, allowed";
  }
  out(summary);
  return damage == 0 ? kExitDone : kExitDamaged;
}

}  // namespace reader
