#include "reader/open_error.h"

#include "msgbase/ezycom/ezycom_base.h"
#include "msgbase/fido/fido_msg_base.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/squish/squish_base.h"
#include "platform/dos_error.h"

namespace reader {

std::string OpenErrorWords(Format format, uint16_t code) {
  std::string words;
  switch (format) {
    case Format::kHudson:
      if (code == msgbase::kHudsonInconsistent) words = "the base's files are missing or their sizes disagree";
      if (code == msgbase::kHudsonBadBoard) words = "the board is not one of 001 to 200";
      if (code == msgbase::kHudsonNoCounters) words = "msginfo.bbs cannot be read";
      break;
    case Format::kJam:
      if (code == msgbase::kJamDamaged) words = "the area's files are damaged";
      break;
    case Format::kSquish:
      if (code == msgbase::kSquishErrNoIndexFile) words = "the index file (.sqi) cannot be opened";
      if (code == msgbase::kSquishErrHeaderLength) words = "the base header's sizes are unusable";
      if (code == msgbase::kSquishErrDamaged) words = "the area's files are damaged";
      break;
    case Format::kFido:
      if (code == msgbase::kFidoErrNoArea) words = "the directory does not exist";
      break;
    case Format::kEzycom:
      if (code == msgbase::kErrEzycomBadBoard) words = "the board is not one of 0001 to 1024";
      break;
  }
  if (words.empty()) words = platform::DosErrorText(code);
  return words + " (error " + std::to_string(code) + ")";
}

}  // namespace reader
