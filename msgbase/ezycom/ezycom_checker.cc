/*
 * Reads a board's files straight from disk, without EzycomBase, and either returns its messages or
 * lists where the files disagree. ReadBoard pairs header records with their texts. CheckBoard
 * decodes the header records once and measures the text file, export flag, count word and fast
 * index against them; a failed check is noted as a sentence and the later ones still run. The
 * files are read one after another with no hold on the board across the reads, so a save running
 * meanwhile can show up as a problem.
 */
#include "msgbase/ezycom/ezycom_checker.h"

#include <algorithm>
#include <map>
#include <utility>

#include "msgbase/check_files.h"
#include "msgbase/ezycom/ezycom_base.h"
#include "msgbase/ezycom/ezycom_fast_index.h"
#include "msgbase/ezycom/ezycom_names.h"
#include "msgbase/text_date.h"

namespace msgbase::ezycom_check {

using namespace msgbase;

namespace {

// The board number goes in front of the root, padded with zeros to four digits: board 7 gives
// "0007" followed by the root. The size test keeps the subtraction from wrapping for five digits.
EzycomAreaName AreaOf(const std::string& root, uint16_t board) {
  std::string digits = NumberText(board);
  digits.insert(0, digits.size() < 4 ? 4 - digits.size() : 0, '0');
  return ParseEzycomAreaName(digits + root);
}

// The division drops a record cut short at the end: 400 bytes give 2 headers and the last 28 bytes
// are ignored. CheckBoard reports such a remainder itself.
std::vector<EzycomHeader> Headers(const std::string& bytes) {
  std::vector<EzycomHeader> headers(bytes.size() / kEzycomHeaderSize);
  for (size_t i = 0; i < headers.size(); ++i) {
    std::copy_n(bytes.data() + i * kEzycomHeaderSize, kEzycomHeaderSize,
                reinterpret_cast<char*>(headers[i].bytes()));
  }
  return headers;
}

}  // namespace

std::vector<BoardMessage> ReadBoard(const std::string& root, uint16_t board) {
  EzycomAreaName area = AreaOf(root, board);
  std::string header_bytes, text_bytes;
  ReadWholeFile(EzycomHeaderPath(area), &header_bytes);
  ReadWholeFile(EzycomTextPath(area), &text_bytes);
  std::vector<BoardMessage> messages;
  for (const EzycomHeader& h : Headers(header_bytes)) {
    BoardMessage m;
    m.header = h;
    uint64_t start = h.text_start(), length = h.text_length();
    // Start is tested first, so the subtraction cannot wrap. A message that fails is still
    // returned, with empty text, so that element i stays message i + 1.
    if (start <= text_bytes.size() && length <= text_bytes.size() - start) {
      m.text = text_bytes.substr(start, length);
    }
    messages.push_back(std::move(m));
  }
  return messages;
}

std::vector<std::string> CheckBoard(const std::string& root, uint16_t board,
                                    const CheckOptions& options) {
  std::vector<std::string> problems;
  auto problem = [&](std::string text) { problems.push_back(std::move(text)); };
  EzycomAreaName area = AreaOf(root, board);

  std::string header_bytes, text_bytes;
  if (!ReadWholeFile(EzycomHeaderPath(area), &header_bytes)) problem("header file missing");
  if (!ReadWholeFile(EzycomTextPath(area), &text_bytes)) problem("text file missing");
  if (header_bytes.size() % kEzycomHeaderSize != 0) {
    problem("header file of " + NumberText(static_cast<int32_t>(header_bytes.size())) +
            " bytes is not whole records");
  }
  std::vector<EzycomHeader> headers = Headers(header_bytes);
  const std::string header_path = EzycomHeaderPath(area);
  const std::string header_name = header_path.substr(header_path.find_last_of("/\\") + 1);

  // Texts inside the file, not overlapping, and as this system writes them.
  std::vector<std::pair<uint64_t, uint64_t>> stretches;  // start, end
  // Saves append under the text file's hold, so texts lie end to end in message order: a first
  // text of 120 bytes at 0 makes 120 the next expected start.
  uint64_t expected_start = 0;
  for (size_t i = 0; i < headers.size(); ++i) {
    const EzycomHeader& h = headers[i];
    const std::string which = "message " + NumberText(static_cast<int32_t>(i + 1)) + " (" + header_name +
                              " offset " + std::to_string(i * kEzycomHeaderSize) + ")";
    int32_t start = static_cast<int32_t>(h.text_start());
    uint64_t length = h.text_length();
    // The start is taken as signed, as in BeginTextRead, so one with the top bit set counts as
    // outside. A rejected text joins no overlap test and leaves expected_start unchanged.
    if (start < 0 || static_cast<uint64_t>(start) + length > text_bytes.size() || length == 0) {
      problem(which + ": text " + NumberText(start) + "+" + NumberText(static_cast<int32_t>(length)) +
              " not inside the text file of " + NumberText(static_cast<int32_t>(text_bytes.size())));
      continue;
    }
    stretches.emplace_back(start, start + length);
    if (!options.texts_as_written) continue;
    if (static_cast<uint64_t>(start) != expected_start) {
      problem(which + ": text starts at " + NumberText(start) + ", expected " +
              NumberText(static_cast<int32_t>(expected_start)));
    }
    expected_start = start + length;
    std::string_view text(text_bytes.data() + start, length);
    // AppendChar drops what no longer fits, so a text that filled the buffer may have lost its
    // closing CR and NUL.
    bool cut = length == kEzycomTextBufferSize;
    if (!cut && (length < 2 || text[length - 1] != '\0' || text[length - 2] != '\r')) {
      problem(which + ": text does not end with CR and NUL");
    }
  }
  // Accepted texts end inside the file, so expected_start cannot exceed its size and the
  // difference below cannot wrap.
  if (options.texts_as_written && expected_start != text_bytes.size() && !headers.empty()) {
    problem("text file holds " + NumberText(static_cast<int32_t>(text_bytes.size() - expected_start)) +
            " bytes behind the last text");
  }
  // Once sorted by start, comparing neighbours is enough to notice that texts overlap, though not
  // to name each overlapping pair. 0-100 and 100-150 merely touch; 0-100 and 90-150 are reported
  // at 90.
  std::sort(stretches.begin(), stretches.end());
  for (size_t i = 1; i < stretches.size(); ++i) {
    if (stretches[i].first < stretches[i - 1].second) {
      problem("two texts overlap at offset " + NumberText(static_cast<int32_t>(stretches[i].first)));
    }
  }

  // Export flags and counts.
  std::string flags, counts;
  if (!ReadWholeFile(EzycomExportPath(area.root), &flags)) {
    problem("MSGEXPRT.BBS missing");
  } else {
    if (flags.size() < kEzycomExportFileSize) problem("MSGEXPRT.BBS shorter than 1024 bytes");
    for (size_t i = 0; i < flags.size(); ++i) {
      if (flags[i] != 0 && flags[i] != 1) {
        problem("export flag of board " + NumberText(static_cast<int32_t>(i + 1)) + " is not 0 or 1");
      }
    }
    bool marked = std::any_of(headers.begin(), headers.end(), [](const EzycomHeader& h) {
      return (h.msg_attr() & (kEzyMsgEchoExport | kEzyMsgNetExport)) != 0;
    });
    uint64_t at = EzycomExportOffset(board);
    // Tested one way: a flag set without mail to export is no problem.
    if (marked && (at >= flags.size() || flags[at] != 1)) {
      problem("board holds mail to export but its export flag is not set");
    }
  }
  if (!ReadWholeFile(EzycomCountPath(area.root), &counts)) {
    problem("MSGCOUNT.BBS missing");
  } else {
    if (counts.size() < kEzycomCountFileSize) problem("MSGCOUNT.BBS shorter than 1024 words");
    uint64_t at = EzycomCountOffset(board);
    // A count word outside a short file is taken as 0.
    uint16_t count =
        at + 2 <= counts.size() ? GetU16(reinterpret_cast<const uint8_t*>(counts.data() + at)) : 0;
    if (options.count_exact && count != headers.size()) {
      problem("count word " + NumberText(count) + " but " +
              NumberText(static_cast<int32_t>(headers.size())) + " header records");
    }
  }

  // Fast index against the headers.
  std::string fast;
  if (!ReadWholeFile(EzycomFastIndexPath(area.root), &fast)) {
    problem("MSGFAST.BBS missing");
  } else {
    if (fast.size() % kEzycomFastIndexSize != 0) problem("MSGFAST.BBS is not whole records");
    std::map<uint16_t, int> seen;
    for (size_t at = 0; at + kEzycomFastIndexSize <= fast.size(); at += kEzycomFastIndexSize) {
      EzycomFastIndexRecord r = DecodeFastIndexRecord(reinterpret_cast<const uint8_t*>(fast.data() + at));
      // All boards share this file, so records of other boards are passed over.
      if (r.board != board) continue;
      const std::string which = "fast index record for message " + NumberText(r.number) +
                                " (MSGFAST.BBS offset " + std::to_string(at) + ")";
      if (r.number < 1 || r.number > headers.size()) {
        problem(which + ": no such message");
        continue;
      }
      const EzycomHeader& h = headers[r.number - 1];
      // RewriteHeader leaves the index alone, so a message marked received after its save can
      // still have a record; hence the option.
      if (options.index_exact && (h.msg_attr() & kEzyMsgReceived)) {
        problem(which + ": the message is received");
      }
      if (r.name_crc != EzycomNameCrc(h.to_name())) problem(which + ": CRC is not its recipient's");
      ++seen[r.number];
    }
    if (options.index_exact) {
      for (size_t i = 0; i < headers.size(); ++i) {
        uint16_t number = static_cast<uint16_t>(i + 1);
        int expected = (headers[i].msg_attr() & kEzyMsgReceived) ? 0 : 1;
        // A number without a record reads as 0 here, so both missing and duplicate records are
        // reported: two for one unreceived message give "has 2", expected 1.
        if (seen[number] != expected) {
          problem("message " + NumberText(number) + " has " + NumberText(seen[number]) +
                  " fast index records, expected " + NumberText(expected));
        }
      }
    }
  }
  return problems;
}

}  // namespace msgbase::ezycom_check
