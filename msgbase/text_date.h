// Pure helpers on the system's texts (code page 437, at most 255 characters),
// packed DOS dates and times, and fixed-width text fields. Their fill, cut and
// separator rules are part of the file formats. Only NowPacked reads the clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace msgbase {

constexpr size_t kMaxText = 255;

// Packed DOS date and time: date in the high word (year - 1980, month, day),
// time in the low word (hour, minute, seconds / 2).
struct BrokenDateTime {
  uint16_t year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
uint32_t PackDateTime(const BrokenDateTime& t);
BrokenDateTime UnpackDateTime(uint32_t packed);

uint32_t NowPacked();
std::string DateText(uint32_t packed);   // "MM-DD-YY"
std::string TimeText(uint32_t packed);   // "HH:MM:SS"
std::string FormatDateTime(std::string_view template_text, const BrokenDateTime& t);
std::string MonthAbbrev(int month);

std::string NumberText(int32_t n);
int32_t TextToNumber(std::string_view text);

std::string UpperText(std::string_view text);
char LowerChar(char c);
std::string ProperName(std::string_view text);
std::string PadLeft(std::string_view text, char fill, size_t width);
std::string PadRight(std::string_view text, char fill, size_t width);
std::string StripLeading(std::string_view text, char c);
std::string StripTrailing(std::string_view text, char c);
std::string StripBoth(std::string_view text, char c);
std::string NthWord(std::string_view text, int n);
// Position from 1 of the last c in text; 0 when none.
size_t LastPos(char c, std::string_view text);
// Appends a separator unless empty or it already ends with "\" or "/" (either
// counts on this platform); the separator appended is "/". Both are
// platform::WithSeparator under the names the posting side has always used.
void AddBackslash(std::string& text);
std::string WithBackslash(std::string_view text);

// Cuts a text to capacity characters (the 255 a text value holds). The one
// cutting helper of every program.
std::string CutText(std::string_view text, size_t capacity = kMaxText);

std::string FromFixedField(const uint8_t* field, size_t width);
// Writes text and a 0 byte at the start of the field; n or more characters are
// cut to n - 1. Bytes behind the written ones keep what they held.
void ToFixedField(std::string_view text, size_t width, uint8_t* field);

// Little-endian access to record fields at their offsets.
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(GetU16(p)); }
inline int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutI16(uint8_t* p, int16_t v) { PutU16(p, static_cast<uint16_t>(v)); }
inline void PutI32(uint8_t* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }

// Length-prefixed text field text[N]: a length byte, then a room of N bytes.
// Reading cuts a length byte above N to N. Writing cuts the value to N and
// leaves the room's bytes behind the value as they were.
std::string GetPascalText(const uint8_t* field, size_t capacity);
void PutPascalText(uint8_t* field, size_t capacity, std::string_view text);

}  // namespace msgbase
