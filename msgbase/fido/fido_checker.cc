/*
 * Scans a directory of *.msg files and returns one line of text for each problem found.
 * CheckFidoDirectory judges the names first: leftovers, unusable numbers and duplicates. A name
 * with a usable number then goes to CheckMessageFile, which reads the file, tests its raw header
 * bytes and cuts the text into lines for CheckControlLine. All findings collect in one vector
 * passed down by pointer, while the map of line kinds seen lives for one message only.
 */
#include "msgbase/fido/fido_checker.h"

#include <cstdint>
#include <map>
#include <string_view>

#include "msgbase/fido/fido_control_lines.h"
#include "msgbase/fido/fido_date.h"
#include "msgbase/fido/fido_header.h"
#include "msgbase/net_address.h"
#include "msgbase/check_files.h"

namespace msgbase::fido_check {
namespace {

using msgbase::kFidoHeaderSize;

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The dot fails the test, so a four-digit message such as 1234.MSG, also eight characters long, is
// not taken for a leftover.
bool IsTemporaryName(std::string_view s) {
  if (s.size() != 8) return false;
  for (char c : s) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// "12" from "12.msg" in any case; empty when the name is not digits + .msg.
std::string NumberPart(const std::string& name) {
  // The first dot must stand just before the last three characters, so 12.msg.bak and 1.2.msg are
  // both refused.
  size_t dot = name.find('.');
  if (dot == std::string::npos || name.size() != dot + 4) return {};
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(c | 0x20);
  if (ext != "msg") return {};
  std::string digits = name.substr(0, dot);
  return AllDigits(digits) ? digits : std::string();
}

bool HasNulWithin(const uint8_t* b, size_t room) {
  for (size_t i = 0; i < room; ++i) {
    if (b[i] == 0) return true;
  }
  return false;
}

// Splits zone:net/node, so 2:5020/1 gives 2, 5020 and 1. A point suffix fails, since 1.3 is not
// all digits.
bool ParseAddress3D(std::string_view s, msgbase::NetAddress* a) {
  size_t colon = s.find(':'), slash = s.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon) return false;
  std::string_view z = s.substr(0, colon), n = s.substr(colon + 1, slash - colon - 1), f = s.substr(slash + 1);
  if (!AllDigits(z) || !AllDigits(n) || !AllDigits(f)) return false;
  a->zone = static_cast<uint16_t>(std::stoul(std::string(z)));
  a->net = static_cast<uint16_t>(std::stoul(std::string(n)));
  a->node = static_cast<uint16_t>(std::stoul(std::string(f)));
  return true;
}

void CheckControlLine(const std::string& where, std::string_view line, const msgbase::FidoHeader& h,
                      std::map<std::string, int>* seen, std::vector<std::string>* out) {
  if (line.empty() || line[0] != msgbase::kFidoControlChar) return;
  line.remove_prefix(1);
  const std::string kind(line.substr(0, 4));
  if (kind != "INTL" && kind != "TOPT" && kind != "FMPT") return;
  // Counted before the form is checked, so a malformed line also makes a later one of its kind a
  // duplicate.
  if (++(*seen)[kind] > 1) out->push_back(where + ": more than one " + kind + " line");
  if (kind == "INTL") {
    std::string_view rest = line.substr(4);
    msgbase::NetAddress dest, orig;
    // The search starts at 1 to pass the blank after INTL. In " 2:5020/1 2:5030/4" it finds index
    // 9, so the destination is the 8 characters from 1 and the origin is all that follows; a
    // further blank there makes the line malformed.
    size_t sp = rest.size() > 1 ? rest.find(' ', 1) : std::string_view::npos;
    if (rest.empty() || rest[0] != ' ' || sp == std::string_view::npos ||
        !ParseAddress3D(rest.substr(1, sp - 1), &dest) || !ParseAddress3D(rest.substr(sp + 1), &orig)) {
      out->push_back(where + ": malformed INTL line");
      return;
    }
    if (dest.net != h.dest_net || dest.node != h.dest_node) {
      out->push_back(where + ": INTL destination differs from the header's net/node");
    }
    if (orig.net != h.orig_net || orig.node != h.orig_node) {
      out->push_back(where + ": INTL origin differs from the header's net/node");
    }
  } else {
    std::string_view rest = line.substr(4);
    if (rest.size() < 2 || rest[0] != ' ' || !AllDigits(rest.substr(1))) {
      out->push_back(where + ": malformed " + kind + " line");
    }
  }
}

void CheckMessageFile(const std::string& dir, const std::string& name, const FidoCheckOptions& options,
                      std::vector<std::string>* out) {
  const std::vector<uint8_t> b = ReadFileBytes(dir + "/" + name);
  // The fixed offsets below are read straight from b, so a file under 191 bytes must stop here.
  if (b.size() < kFidoHeaderSize + 1) {
    out->push_back(name + ": shorter than a header and a NUL (" + std::to_string(b.size()) + " bytes)");
    return;
  }
  const msgbase::FidoHeader h = msgbase::DecodeFidoHeader(b.data(), b.size());
  // These tests look at the raw bytes because the decoded texts in h no longer show whether a NUL
  // was there.
  if (!HasNulWithin(b.data() + msgbase::kFidoFromOffset, msgbase::kFidoNameRoom)) {
    out->push_back(name + ": sender without a NUL");
  }
  if (!HasNulWithin(b.data() + msgbase::kFidoToOffset, msgbase::kFidoNameRoom)) {
    out->push_back(name + ": recipient without a NUL");
  }
  if (!HasNulWithin(b.data() + msgbase::kFidoSubjectOffset, msgbase::kFidoSubjectRoom)) {
    out->push_back(name + ": subject without a NUL");
  }
  if (!HasNulWithin(b.data() + msgbase::kFidoDateOffset, msgbase::kFidoDateRoom)) {
    out->push_back(name + ": date text without a NUL");
  }
  if (!msgbase::ParseFidoDateField(b.data() + msgbase::kFidoDateOffset, msgbase::kFidoDateRoom).recognised) {
    out->push_back(name + ": date text not recognised: " + h.date_text);
  }
  // 0x8660 is 0x8000 + 0x0400 + 0x0200 + 0x0040 + 0x0020: bits 15, 10, 9, 6 and 5.
  if (h.attributes & 0x8660) out->push_back(name + ": unused attribute bits set");
  size_t nul = kFidoHeaderSize;
  while (nul < b.size() && b[nul] != 0) ++nul;
  if (nul == b.size()) {
    out->push_back(name + ": text without a NUL");
  } else if (options.strict && nul + 1 != b.size()) {
    out->push_back(name + ": bytes after the text's NUL");
  }
  std::map<std::string, int> seen;
  size_t start = kFidoHeaderSize;
  for (size_t i = kFidoHeaderSize; i <= nul; ++i) {
    // The end of the text closes the last line even without a carriage return. The test of i ==
    // nul comes first, as b[nul] lies past the data when no NUL was found.
    if (i == nul || b[i] == 13) {
      std::string_view line(reinterpret_cast<const char*>(b.data()) + start, i - start);
      if (!line.empty() && line[0] == '\n') line.remove_prefix(1);
      CheckControlLine(name, line, h, &seen, out);
      start = i + 1;
    }
  }
}

}  // namespace

std::vector<std::string> CheckFidoDirectory(const std::string& dir, const FidoCheckOptions& options) {
  std::vector<std::string> out;
  std::map<unsigned long, std::string> numbers;
  for (const std::string& name : DirectoryNames(dir)) {
    if (IsTemporaryName(name)) {
      out.push_back(name + ": temporary file left behind");
      continue;
    }
    const std::string digits = NumberPart(name);
    if (digits.empty()) continue;
    // Limiting the length first keeps std::stoul in range. The zero test also stops 0.msg.
    if (digits.size() > 5 || digits[0] == '0') {
      out.push_back(name + ": not a message number");
      continue;
    }
    const unsigned long n = std::stoul(digits);
    if (n < 1 || n > 32000) {
      out.push_back(name + ": number outside 1..32000");
      continue;
    }
    // emplace keeps the first name, so 8.MSG met after 8.msg is reported against 8.msg; its
    // contents are still checked.
    auto [it, fresh] = numbers.emplace(n, name);
    if (!fresh) out.push_back(name + ": same number as " + it->second);
    if (options.strict && name != digits + ".msg") out.push_back(name + ": not in lower case");
    CheckMessageFile(dir, name, options, &out);
  }
  return out;
}

}  // namespace msgbase::fido_check
