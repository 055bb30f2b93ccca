// EzycomBase: naming the board, opening it, and creating a missing board.
#include "msgbase/ezycom/ezycom_base.h"
#include "msgbase/ezycom/ezycom_root_files.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace msgbase {
namespace {

void CloseQuietly(FileStatusKeeper& k, SharedFile& f) {
  if (IsOpen(f)) k.Check(CloseChecked(f));
}

// Creates one board file when it exists in no case. A file that is there already
// (another poster may have just made it) is success, and is left as it is.
uint16_t CreateBoardFile(FileStatusKeeper& k, const std::string& path) {
  SharedFile f;
  if (!k.Check(AssignChecked(f, path))) return k.LastFileError();
  if (k.Check(CreateNewChecked(f, 1))) {
    CloseQuietly(k, f);
    return 0;
  }
  uint16_t error = k.LastFileError();
  if (error == platform::kDosAccessDenied && FileExists(path)) return 0;
  return error;
}

}  // namespace

void EzycomBase::SetAreaPath(std::string_view path) { area_ = ParseEzycomAreaName(path); }

void EzycomBase::CloseAll() {
  CloseQuietly(*this, header_file_);
  CloseQuietly(*this, text_read_file_);
  CloseQuietly(*this, text_write_file_);
}

uint16_t EzycomBase::OpenArea() {
  const uint64_t mark = OperationMark();
  return Settle(mark, OpenAreaSteps(), platform::kDosAccessDenied, header_file_.name);
}

uint16_t EzycomBase::OpenAreaSteps() {
  error_ = 0;
  CloseAll();
  if (!EzycomBoardInRange(area_.board)) {
    error_ = kErrEzycomBadBoard;
    return error_;
  }
  const std::string header_path = EzycomHeaderPath(area_);
  const std::string text_path = EzycomTextPath(area_);
  if (!read_only_ && !FileExists(header_path)) CreateArea(0, 0);
  if (!Check(AssignChecked(header_file_, header_path)) || !Check(AssignChecked(text_read_file_, text_path)) ||
      !Check(AssignChecked(text_write_file_, text_path))) {
    error_ = LastFileError();
  } else if (!Check(ResetRetry(header_file_, kEzycomHeaderSize,
                         read_only_ ? platform::kOpenReadDenyNone : platform::kOpenReadWriteDenyNone))) {
    error_ = LastFileError();
  } else if (!Check(ResetRetry(text_read_file_, 1, platform::kOpenReadDenyNone))) {
    error_ = LastFileError();
  }
  if (error_ != 0) CloseAll();
  return error_;
}

uint16_t EzycomBase::CloseArea() {
  CloseAll();
  return 0;
}

// The root files first, then the text file, the header file last: a header file
// that exists tells every other poster that the whole board is there. The board
// directory itself is not made; without it the creates fail with 3.
uint16_t EzycomBase::CreateArea(uint16_t, uint16_t) {
  if (!EzycomBoardInRange(area_.board)) return kErrEzycomBadBoard;
  CreateMissingEzycomRootFiles(*this, area_.root);
  uint16_t error = CreateBoardFile(*this, EzycomTextPath(area_));
  if (error == 0) error = CreateBoardFile(*this, EzycomHeaderPath(area_));
  return error;
}

bool EzycomBase::AreaExists() {
  return EzycomBoardInRange(area_.board) && FileExists(EzycomHeaderPath(area_));
}

}  // namespace msgbase
