/*
 * Converts stored text to the form of the output, and typed search text back to the stored code
 * page. For a body, CharsetOfControlLines finds the character set, BodyForm picks the form, and
 * ShownBodyLine applies both to each line. For a search, SearchText must come before FoldCase,
 * which works on code page 437 bytes.
 */
#include "reader/shown_text.h"

#include "platform/cp437.h"

namespace reader {

std::string ShownText(std::string_view stored, OutputForm form) {
  switch (form) {
    case OutputForm::kRaw:
      return std::string(stored);
    case OutputForm::kUtf8: {
      std::string out;
      out.reserve(stored.size() + stored.size() / 4);
      for (char c : stored) out += platform::Cp437ToUtf8(static_cast<unsigned char>(c));
      return out;
    }
    case OutputForm::kCp437:
      break;
  }
  // Control bytes become dots, so that none reaches the terminal as a command. One byte replaces
  // one byte, which keeps list columns aligned.
  std::string out(stored);
  for (char& c : out) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = '.';
  }
  return out;
}

OutputForm BodyForm(OutputForm output, BodyCharset charset) {
  // Text in any other character set is written as UTF-8 even where the output is code page 437;
  // only raw output leaves it alone.
  if (charset == BodyCharset::kCp437 || output == OutputForm::kRaw) return output;
  return OutputForm::kUtf8;
}

BodyCharset CharsetOfControlLines(const std::vector<std::string>& control_lines) {
  std::vector<std::string> lines;
  lines.reserve(control_lines.size());
  // ControlLines removed the marker, so ^A is put back to give the lines their stored look.
  for (const std::string& l : control_lines) lines.push_back("\x01" + l);
  return CharsetOfBody(lines);
}

std::string ShownBodyLine(std::string_view stored, BodyCharset charset, OutputForm form) {
  if (charset == BodyCharset::kCp437 || form == OutputForm::kRaw) return ShownText(stored, form);
  return BodyLineAsUtf8(stored, charset);
}

std::string FoldCase(std::string_view cp437) {
  // Upper-case letters of code page 437 and their lower-case partners.
  static const struct {
    unsigned char upper, lower;
  } kPairs[] = {{0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84}, {0x8F, 0x86},
                {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4}};
  // Folding swaps single bytes and keeps the length. Bytes that are neither A to Z nor in the
  // table stay as they are.
  std::string out(cp437);
  for (char& c : out) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') {
      c = static_cast<char>(u - 'A' + 'a');
      continue;
    }
    for (const auto& p : kPairs) {
      if (u == p.upper) c = static_cast<char>(p.lower);
    }
  }
  return out;
}

}  // namespace reader

namespace reader {

std::string SearchText(std::string_view typed, OutputForm form) {
  // Text typed in any other form is taken over byte for byte.
  if (form != OutputForm::kUtf8) return std::string(typed);
  std::string out;
  size_t at = 0;
  while (at < typed.size()) {
    // The longest code page 437 character whose UTF-8 form stands here; the
    // printable ASCII range maps to itself.
    int best = -1;
    size_t best_len = 0;
    for (int c = 1; c < 256; ++c) {
      const char* u = platform::Cp437ToUtf8(static_cast<unsigned char>(c));
      size_t len = std::char_traits<char>::length(u);
      // Only a longer match replaces an earlier one, so among equal forms the lowest code wins.
      if (len > best_len && typed.compare(at, len, u) == 0) {
        best = c;
        best_len = len;
      }
    }
    if (best < 0) {
      // A character without a code page 437 equivalent becomes one "?", however many bytes it has.
      // The loop below skips its continuation bytes: the euro sign, E2 82 AC, gives a single "?".
      out += '?';
      ++at;
      while (at < typed.size() && (static_cast<unsigned char>(typed[at]) & 0xC0) == 0x80) ++at;
    } else {
      out += static_cast<char>(best);
      at += best_len;
    }
  }
  return out;
}

}  // namespace reader
