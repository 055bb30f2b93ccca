/*
 * Turns MM-DD-YY and HH:MM texts into the header's date field and packed stamp, and reads the
 * field back. Dates are padded with blanks to full width and then picked apart by position, so a
 * short text never reads out of range. Reading chooses the form from the separators alone and
 * gives back texts in the same layout that writing takes.
 */
#include "msgbase/fido/fido_date.h"

#include "msgbase/fido/fido_header.h"
#include "msgbase/text_date.h"

namespace msgbase {
namespace {

// Characters from..to (counted from 1) of a text padded with blanks.
std::string Chars(const std::string& padded, size_t from, size_t to) {
  return padded.substr(from - 1, to - from + 1);
}

std::string TwoDigits(int n) {
  std::string s;
  s += static_cast<char>('0' + (n / 10) % 10);
  s += static_cast<char>('0' + n % 10);
  return s;
}

int Number(std::string_view text) { return TextToNumber(text); }

void BlanksToZeros(std::string& s) {
  for (char& c : s) {
    if (c == ' ') c = '0';
  }
}

}  // namespace

std::string FidoDatePart(std::string_view mm_dd_yy) {
  std::string d(mm_dd_yy.substr(0, 8));
  d.resize(8, ' ');
  // 03-05-24 gives "05 Mar 24" and two blanks. The length of eleven matters: the time is stored
  // right behind it, at 155.
  std::string part = Chars(d, 4, 5);
  part += ' ';
  part += MonthAbbrev(Number(Chars(d, 1, 2)));
  part += ' ';
  part += Chars(d, 7, 8);
  part += "  ";
  return part;
}

std::string FidoTimePart(std::string_view time) {
  std::string t(time);
  t += ":00";
  return t.substr(0, 8);
}

uint32_t PackFidoDateWritten(std::string_view mm_dd_yy, std::string_view hh_mm) {
  std::string d(mm_dd_yy.substr(0, 8));
  d.resize(8, ' ');
  std::string t(hh_mm.substr(0, 5));
  t.resize(5, ' ');
  int yy = Number(Chars(d, 7, 8));
  if (yy < 0 || yy > 99) yy = 0;
  BrokenDateTime b;
  // DOS dates begin in 1980, so 80 is 1980 and 79 is 2079, both within the seven-bit year.
  b.year = static_cast<uint16_t>(yy <= 79 ? 2000 + yy : 1900 + yy);
  // Out-of-range fields are kept to their bit widths so that no field spills into
  // its neighbour.
  b.month = static_cast<uint16_t>(Number(Chars(d, 1, 2)) & 0x0F);
  // The masks limit width, not meaning: day 45 becomes 13, while hour 25 stays 25.
  b.day = static_cast<uint16_t>(Number(Chars(d, 4, 5)) & 0x1F);
  b.hour = static_cast<uint16_t>(Number(Chars(t, 1, 2)) & 0x1F);
  b.minute = static_cast<uint16_t>(Number(Chars(t, 4, 5)) & 0x3F);
  b.second = 0;
  return PackDateTime(b);
}

int FidoMonthNumber(std::string_view abbrev) {
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::string up = UpperText(abbrev);
  for (int m = 0; m < 12; ++m) {
    if (up == kMonths[m]) return m + 1;
  }
  return 0;
}

FidoDateRead ParseFidoDateField(const uint8_t* field, size_t size) {
  std::string d;
  for (size_t i = 0; i < size && i < kFidoDateRoom && field[i] != 0; ++i) {
    d += static_cast<char>(field[i]);
  }
  d.resize(kFidoDateRoom, ' ');
  auto at = [&](size_t i) { return d[i - 1]; };

  FidoDateRead r;
  std::string date, time;
  bool form = true;
  // This test must precede the next one, which a text with two blanks would also pass, taking the
  // time one place early.
  if (at(3) == ' ' && at(11) == ' ') {
    time = Chars(d, 12, 16);
    date = TwoDigits(FidoMonthNumber(Chars(d, 4, 6))) + "-" + Chars(d, 1, 2) + "-" + Chars(d, 8, 9);
  } else if (at(3) == ' ') {
    time = Chars(d, 11, 15);
    date = TwoDigits(FidoMonthNumber(Chars(d, 4, 6))) + "-" + Chars(d, 1, 2) + "-" + Chars(d, 8, 9);
  } else if (at(4) == ' ') {
    time = Chars(d, 15, 19);
    date = TwoDigits(FidoMonthNumber(Chars(d, 8, 10))) + "-" + Chars(d, 5, 6) + "-" + Chars(d, 12, 13);
  } else if (at(3) == '-') {
    time = Chars(d, 12, 16);
    // Takes the month with its dash, the day with its dash and the last two year digits:
    // 05-03-2024 becomes 03-05-24.
    date = Chars(d, 4, 6) + Chars(d, 1, 3) + Chars(d, 9, 10);
  } else {
    form = false;
  }
  if (form) {
    // A blank-padded day or hour gets its leading zero here: " 8:05" becomes 08:05.
    BlanksToZeros(date);
    BlanksToZeros(time);
  }
  if (form && date.size() == 8 && time.size() == 5) {
    r.date = date;
    r.time = time;
    r.recognised = true;
  } else {
    r.date = kFidoUnknownDate;
    r.time = kFidoUnknownTime;
  }
  return r;
}

}  // namespace msgbase
