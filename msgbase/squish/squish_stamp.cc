/*
 * Reads the poster's date and time texts into separate parts, then packs those parts into one DOS
 * number or spells them out as the header's date text. The packed number and the two-field stamp
 * are split and rejoined at bit 16. Nothing here reports a failure: digits that cannot be read
 * become 0 and travel on into the result.
 */
#include "msgbase/squish/squish_stamp.h"

namespace msgbase {
namespace {

// Characters first..first+1 (counted from 1) of text as a number, 0 when they
// are missing or not a number.
int32_t TwoDigits(std::string_view text, size_t first) {
  if (text.size() < first) return 0;
  return TextToNumber(text.substr(first - 1, 2));
}

}  // namespace

SquishStampValue SquishStamp(uint32_t packed) {
  return {static_cast<uint16_t>(packed >> 16), static_cast<uint16_t>(packed & 0xFFFF)};
}

uint32_t SquishStampPacked(const SquishStampValue& stamp) {
  return (static_cast<uint32_t>(stamp.date) << 16) | stamp.time;
}

BrokenDateTime SquishDateFromTexts(std::string_view date_text, std::string_view time_text) {
  BrokenDateTime t;
  int32_t year = TwoDigits(date_text, 7);
  // An empty date text gives 0 here, so it ends as year 2000 with month and day 0.
  t.year = static_cast<uint16_t>(year <= 79 ? year + 2000 : year + 1900);
  t.month = static_cast<uint16_t>(TwoDigits(date_text, 1));
  t.day = static_cast<uint16_t>(TwoDigits(date_text, 4));
  t.hour = static_cast<uint16_t>(TwoDigits(time_text, 1));
  t.minute = static_cast<uint16_t>(TwoDigits(time_text, 4));
  t.second = 0;
  return t;
}

uint32_t SquishPack(const BrokenDateTime& t) {
  // 5 March 1996 gives 16 << 9 | 3 << 5 | 5 = 0x2065.
  uint32_t date = ((static_cast<uint32_t>(t.year - 1980) & 0x7F) << 9) |
                  ((static_cast<uint32_t>(t.month) & 0x0F) << 5) | (t.day & 0x1Fu);
  uint32_t time = ((static_cast<uint32_t>(t.hour) & 0x1F) << 11) |
                  ((static_cast<uint32_t>(t.minute) & 0x3F) << 5) | ((t.second / 2u) & 0x1Fu);
  return (date << 16) | time;
}

std::string SquishDateText(const BrokenDateTime& t, std::string_view time_text) {
  std::string text = FormatDateTime("DD NNN YY  ", t);
  // The clock part comes from the text, not from t, so a short time text shortens the result.
  text += time_text.substr(0, 5);
  text += ":00";
  return text;
}

}  // namespace msgbase
