// Dates, times and the text helpers. Their fill, cut and separator rules are
// written into the message base files, so they are kept exactly.
#include "msgbase/text_date.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/path.h"

namespace msgbase {

// Masks each part to its field, so an out-of-range part wraps instead of disturbing its neighbour.
// Seven year bits cover 1980 to 2107. SquishPack computes the same layout separately, so a change
// here has to be made there too.
uint32_t PackDateTime(const BrokenDateTime& t) {
  const uint32_t date = (static_cast<uint32_t>(t.year - 1980) & 0x7F) << 9 |
                        (static_cast<uint32_t>(t.month) & 0x0F) << 5 |
                        (static_cast<uint32_t>(t.day) & 0x1F);
  const uint32_t time = (static_cast<uint32_t>(t.hour) & 0x1F) << 11 |
                        (static_cast<uint32_t>(t.minute) & 0x3F) << 5 |
                        ((static_cast<uint32_t>(t.second) / 2) & 0x1F);
  // Having the date in the high word makes packed values of valid dates compare in time order as
  // plain unsigned numbers.
  return date << 16 | time;
}

// Does not check the parts: 0 unpacks to month 0 and day 0 of 1980, and stray bits can give month
// 15 or hour 31.
BrokenDateTime UnpackDateTime(uint32_t packed) {
  const uint32_t date = packed >> 16;
  const uint32_t time = packed & 0xFFFF;
  BrokenDateTime t;
  t.year = static_cast<uint16_t>(1980 + (date >> 9));
  t.month = static_cast<uint16_t>((date >> 5) & 0x0F);
  t.day = static_cast<uint16_t>(date & 0x1F);
  t.hour = static_cast<uint16_t>(time >> 11);
  t.minute = static_cast<uint16_t>((time >> 5) & 0x3F);
  // Seconds are stored halved, so 59 packs as 29 and returns as 58.
  t.second = static_cast<uint16_t>((time & 0x1F) * 2);
  return t;
}

// Goes through platform::Now, so a clock set for tests also decides this value.
uint32_t NowPacked() {
  const platform::LocalDateTime now = platform::Now();
  BrokenDateTime t;
  t.year = static_cast<uint16_t>(now.year);
  t.month = static_cast<uint16_t>(now.month);
  t.day = static_cast<uint16_t>(now.day);
  t.hour = static_cast<uint16_t>(now.hour);
  t.minute = static_cast<uint16_t>(now.minute);
  t.second = static_cast<uint16_t>(now.second);
  return PackDateTime(t);
}

namespace {

// Two digits are enough for the callers: unpacked parts stay below 100 and the year is reduced
// first.
std::string TwoDigits(unsigned v) { return PadLeft(std::to_string(v), '0', 2); }

// The field text: the number with fill in front up to width; a longer number
// keeps only its first width characters.
std::string Field(unsigned v, char fill, size_t width) {
  return PadLeft(std::to_string(v), fill, width);
}

// Writes over the first match only and never changes the length of text. A value longer than its
// placeholder runs on over the characters behind it, which is how "YY" also fills "YYYY".
void Overwrite(std::string& text, std::string_view placeholder, const std::string& value) {
  const size_t at = text.find(placeholder);
  if (at == std::string::npos) return;
  for (size_t i = 0; i < value.size() && at + i < text.size(); ++i) text[at + i] = value[i];
}

}  // namespace

std::string DateText(uint32_t packed) {
  const BrokenDateTime t = UnpackDateTime(packed);
  return TwoDigits(t.month) + "-" + TwoDigits(t.day) + "-" + TwoDigits(t.year % 100);
}

std::string TimeText(uint32_t packed) {
  const BrokenDateTime t = UnpackDateTime(packed);
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

// Placeholders are found in either case because the template is uppercased first, which also
// uppercases its literal letters. MM is the month and II the minute. With "DD NNN YY", 5 March
// 1996 gives "05 Mar 96".
std::string FormatDateTime(std::string_view template_text, const BrokenDateTime& t) {
  std::string text = UpperText(template_text);
  std::string year = Field(t.year, '0', 4);
  // Without a four-letter year field only the last two digits may be written, or 1996 would spill
  // two characters past "YY".
  if (text.find("YYYY") == std::string::npos) year = year.substr(2);
  Overwrite(text, "DD", Field(t.day, '0', 2));
  Overwrite(text, "YY", year);
  Overwrite(text, "MM", Field(t.month, '0', 2));
  // The hour alone is filled with a space: 7 becomes " 7", not "07".
  Overwrite(text, "HH", Field(t.hour, ' ', 2));
  Overwrite(text, "SS", Field(t.second, '0', 2));
  Overwrite(text, "II", Field(t.minute, '0', 2));
  Overwrite(text, "NNN", MonthAbbrev(t.month));
  return text;
}

std::string MonthAbbrev(int month) {
  static const char* const kNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Three characters, like a real name, so that "NNN" is fully overwritten even for month 0.
  if (month < 1 || month > 12) return "???";
  return kNames[month - 1];
}

std::string NumberText(int32_t n) { return std::to_string(n); }

// Accepts spaces around the number and one sign in front. Other characters, a lone sign or an
// empty text give 0, so a caller cannot tell bad input from a real zero.
int32_t TextToNumber(std::string_view text) {
  const std::string t = StripBoth(text, ' ');
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  if (i == t.size()) return 0;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    v = v * 10 + (t[i] - '0');
    // Checked after each digit, which keeps v from overflowing however long the text is. The limit
    // is one above INT32_MAX so that "-2147483648" still passes; the same digits without the minus
    // are turned away after the loop.
    if (v > 2147483648LL) return 0;  // does not fit a 32-bit number
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return 0;
  return static_cast<int32_t>(v);
}

// Changes the ASCII letters only; accented letters of code page 437 keep their bytes.
std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

char LowerChar(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A non-letter starts a new word, digits and apostrophes included: "o'brien MCKAY" becomes
// "O'Brien Mckay".
std::string ProperName(std::string_view text) {
  std::string out(text);
  bool word_start = true;
  for (char& c : out) {
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    if (!upper && !lower) {
      word_start = true;
    } else if (word_start) {
      if (lower) c = static_cast<char>(c - 'a' + 'A');
      word_start = false;
    } else if (upper) {
      c = LowerChar(c);
    }
  }
  return out;
}

// A text that is too long loses its end, so a number keeps its leading digits: 123 in width 2
// gives "12".
std::string PadLeft(std::string_view text, char fill, size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), fill) + std::string(text);
}

std::string PadRight(std::string_view text, char fill, size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(text) + std::string(width - text.size(), fill);
}

std::string StripLeading(std::string_view text, char c) {
  size_t i = 0;
  while (i < text.size() && text[i] == c) ++i;
  return std::string(text.substr(i));
}

std::string StripTrailing(std::string_view text, char c) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == c) --n;
  return std::string(text.substr(0, n));
}

std::string StripBoth(std::string_view text, char c) { return StripTrailing(StripLeading(text, c), c); }

// Counts words from 1, with runs of separators taken as one. An n below 1 or beyond the last word
// gives an empty text.
std::string NthWord(std::string_view text, int n) {
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == ';'; };
  int count = 0;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && separator(text[i])) ++i;
    if (i == text.size()) break;
    ++count;
    size_t end = i;
    while (end < text.size() && !separator(text[end])) ++end;
    if (count == n) {
      std::string word(text.substr(i, end - i));
      // A semicolon directly before the word is handed back with it: word 2 of "a;b" is ";b", but
      // word 2 of "a; b" is "b".
      if (i > 0 && text[i - 1] == ';') word.insert(word.begin(), ';');
      return word;
    }
    i = end;
  }
  return std::string();
}

// With positions counted from 1, 0 is free to mean not found.
size_t LastPos(char c, std::string_view text) {
  const size_t at = text.rfind(c);
  return at == std::string_view::npos ? 0 : at + 1;
}

void AddBackslash(std::string& text) { text = platform::WithSeparator(text); }

std::string WithBackslash(std::string_view text) { return platform::WithSeparator(text); }

std::string CutText(std::string_view text, size_t capacity) {
  return std::string(text.substr(0, std::min(text.size(), capacity)));
}

// A field filled to its last byte needs no 0 byte, as width ends the scan.
std::string FromFixedField(const uint8_t* field, size_t width) {
  size_t n = 0;
  while (n < width && field[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(field), n);
}

void ToFixedField(std::string_view text, size_t width, uint8_t* field) {
  if (width == 0) return;
  // One byte is held back for the closing 0: width 8 takes at most 7 characters.
  const size_t n = std::min(text.size(), width - 1);
  // An empty view may have a null data pointer, which memcpy must not be given even for 0 bytes.
  if (n > 0) std::memcpy(field, text.data(), n);
  field[n] = 0;
}

std::string GetPascalText(const uint8_t* field, size_t capacity) {
  // The length byte comes from the file, so it is capped before it can lead the read past the
  // field.
  const size_t n = std::min<size_t>(field[0], capacity);
  return std::string(reinterpret_cast<const char*>(field + 1), n);
}

void PutPascalText(uint8_t* field, size_t capacity, std::string_view text) {
  // The length must fit one byte; without kMaxText, 256 characters in a larger field would be
  // recorded as 0. The field needs capacity + 1 bytes.
  const size_t n = std::min({text.size(), capacity, kMaxText});
  field[0] = static_cast<uint8_t>(n);
  if (n > 0) std::memcpy(field + 1, text.data(), n);
}

}  // namespace msgbase
