// How kivoread shows a body by its CHRS line: UTF-8 as it is, LATIN-1 converted
// to UTF-8, everything else as code page 437; both through the decision alone and
// through kivoread on messages that kivopost wrote.
#include "reader/body_charset.h"

#include <gtest/gtest.h>

#include "reader/reader_run.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using reader::BodyCharset;

TEST(BodyCharset, TheChrsLineDecides) {
  const struct {
    std::vector<std::string> lines;
    BodyCharset charset;
  } kCases[] = {
      {{"plain"}, BodyCharset::kCp437},
      {{"\x01" "CHRS: UTF-8 4", "x"}, BodyCharset::kUtf8},
      {{"x", "\x01" "chrs: utf-8 4"}, BodyCharset::kUtf8},  // at the end, as kivopost puts it
      {{"\x01" "CHRS: LATIN-1 2"}, BodyCharset::kLatin1},
      {{"\x01" "CHARSET: ISO-8859-1"}, BodyCharset::kLatin1},
      {{"\x01" "CHRS: CP437 2"}, BodyCharset::kCp437},
      {{"\x01" "CHRS: IBMPC 2", "\x01" "CHRS: UTF-8 4"}, BodyCharset::kCp437},  // the first one
      {{"CHRS: UTF-8 4"}, BodyCharset::kCp437},  // text, not a control line
      {{"\x01" "CHRSX: UTF-8 4"}, BodyCharset::kCp437},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(reader::CharsetOfBody(c.lines), c.charset) << ::testing::PrintToString(c.lines);
  }
  const struct {
    std::string line;
    BodyCharset charset;
    std::string shown;
  } kLines[] = {
      {"caf\xe9 \xff", BodyCharset::kLatin1, "caf\xc3\xa9 \xc3\xbf"},
      {"caf\xc3\xa9 \xe2\x98\xba", BodyCharset::kUtf8, "caf\xc3\xa9 \xe2\x98\xba"},
      // Nothing reaches the terminal as a control: ESC and DEL as their glyphs,
      // C1 (U+009B, Latin-1 9B) as "?", a stray byte of UTF-8 as code page 437.
      {"\x1b[2J\x7f", BodyCharset::kUtf8, "\xe2\x86\x90[2J\xe2\x8c\x82"},
      {"\xc2\x9b" "1m \x9b", BodyCharset::kUtf8, "?1m \xc2\xa2"},
      {"\x1b\x9b", BodyCharset::kLatin1, "\xe2\x86\x90?"},
  };
  for (const auto& l : kLines) EXPECT_EQ(reader::BodyLineAsUtf8(l.line, l.charset), l.shown) << l.line;
}

class KivoReadCharsets : public ::testing::Test {
 protected:
  void Post(const std::string& text, const std::vector<std::string>& options) {
    kivo_test::WriteString(tmp_.Sub("t.txt"), text);
    std::vector<std::string> args = {"t.txt", "-A" + area_};
    args.insert(args.end(), options.begin(), options.end());
    kivo_test::RunOptions o;
    o.cwd = tmp_.path();
    o.unset_env = {"KIVOPOST_OPTIONS"};
    ASSERT_EQ(kivo_test::Run(kivo_test::BinPath("kivopost"), args, o).out, "Message Saved\n");
  }
  // The body lines of message n as kivoread writes them into a pipe in a locale
  // that is not UTF-8: code page 437 bodies keep their bytes, the others are UTF-8.
  std::vector<std::string> Show(int n) {
    std::vector<std::string> lines;
    bool body = false;
    auto out = [&](std::string_view l) {
      if (body) lines.push_back(std::string(l));
      if (l.empty()) body = true;
    };
    reader::ReaderSettings settings;
    settings.form = reader::OutputForm::kCp437;
    EXPECT_EQ(reader::RunReader({area_, std::to_string(n)}, settings, out, [](std::string_view) {}), 0);
    return lines;
  }
  kivo_test::TempDir tmp_;
  std::string area_ = "H001" + tmp_.Sub("msg");
};

TEST_F(KivoReadCharsets, EachBodyGoesOutInItsCharacterSet) {
  Post("caf\xc3\xa9\r\n", {"--charset=utf-8", "--keep-utf8"});
  Post("caf\xe9\r\n\x01" "CHRS: LATIN-1 2\r\n", {});
  Post("caf\x82\r\n", {"--chrs"});
  EXPECT_EQ(Show(1), (std::vector<std::string>{"caf\xc3\xa9", "@CHRS: UTF-8 4"}));
  EXPECT_EQ(Show(2), (std::vector<std::string>{"caf\xc3\xa9", "@CHRS: LATIN-1 2"}));
  EXPECT_EQ(Show(3), (std::vector<std::string>{"caf\x82", "@CHRS: CP437 2"}));
  // kivoread itself: the UTF-8 forms are its bytes also when it writes into a pipe.
  kivo_test::RunResult r = kivo_test::Run(kivo_test::BinPath("kivoread"), {area_, "2"});
  EXPECT_NE(r.out.find("\ncaf\xc3\xa9\n"), std::string::npos) << r.out;
}

}  // namespace
