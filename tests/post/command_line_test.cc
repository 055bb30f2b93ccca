// The command line of kivopost: options, their defaults and cuts, the mail type
// letters, the address options against each other, the mask, absolute paths,
// and the long options of the message conventions.
#include <gtest/gtest.h>

#include <cstdlib>

#include "msgbase/net_address.h"
#include "post/command_line.h"
#include "tests/support/temp_dir.h"

namespace {

using msgbase::NetAddress;
using post::PostSettings;

struct Parsed {
  PostSettings settings;
  std::vector<std::string> lines;
};

Parsed Parse(const std::vector<std::string>& args) {
  Parsed p;
  p.settings = post::ParseCommandLine(args, [&p](std::string_view l) { p.lines.emplace_back(l); });
  return p;
}

std::string Addr(const NetAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) + "." +
         std::to_string(a.point);
}

TEST(PostCommandLine, Defaults) {
  Parsed p = Parse({"x"});
  EXPECT_EQ(p.settings.from_name, "KIVO");
  EXPECT_EQ(p.settings.to_name, "All");
  EXPECT_EQ(p.settings.subject, "Statistics");
  EXPECT_EQ(p.settings.area, "");
  EXPECT_EQ(p.settings.mail_kind, 0);
  EXPECT_FALSE(p.settings.private_flag);
  EXPECT_FALSE(p.settings.erase_after);
  EXPECT_FALSE(p.settings.echo_flag);
  EXPECT_EQ(Addr(p.settings.orig), "0:0/0.0");
  EXPECT_EQ(Addr(p.settings.dest), "0:0/0.0");
  EXPECT_TRUE(p.lines.empty());
  EXPECT_EQ(Parse({}).settings.file_mask, "Kivo.Txt");
}

// One row per behaviour: the parameters, then what they leave behind.
TEST(PostCommandLine, OptionsTable) {
  const std::string a200(200, 'a');
  const struct {
    std::vector<std::string> args;
    std::string field;  // which setting is looked at
    std::string want;
    std::vector<std::string> lines;
  } cases[] = {
      // -D then -O, -O then -D: the missing parts come from the other address as it is then.
      {{"-D2:201/0", "-O3"}, "orig", "2:201/3.0", {}},
      {{"-D2:201/0", "-O3"}, "dest", "2:201/0.0", {}},
      {{"-O3", "-D2:201/0"}, "orig", "0:0/3.0", {}},
      {{"-O3", "-D2:201/0"}, "dest", "2:201/0.0", {}},
      // Empty -O and -D, as the statistics program passes them.
      {{"-O2:201/5.7", "-D"}, "dest", "2:201/5.0", {}},
      {{"-D1:2/3", "-O"}, "orig", "1:2/3.0", {}},
      {{"/O", "/D"}, "dest", "0:0/0.0", {}},
      {{"-O1:abc/5"}, "orig", "1:0/5.0", {}},  // not a number: 0, no message
      // Mail types by the third character, either case.
      {{"-zn"}, "kind", "2", {}},
      {{"-ZE"}, "kind", "1", {}},
      {{"-ZN", "-ZL"}, "kind", "0", {}},
      {{"-ZNetmail"}, "kind", "2", {}},
      {{"-ZE", "-Zx"}, "kind", "1", {post::kValidMailTypes}},
      {{"-ZN", "-Z"}, "kind", "2", {post::kValidMailTypes}},
      // Unknown letters: the whole parameter is named, nothing changes.
      {{"-X123"}, "from", "KIVO", {"Invalid cmd line param: -X123"}},
      {{"-?"}, "from", "KIVO", {"Invalid cmd line param: -?"}},
      {{"-"}, "mask", "Kivo.Txt", {"Invalid cmd line param: -"}},
      {{"/?"}, "from", "KIVO", {post::kBanner, "Invalid cmd line param: /?"}},
      {{}, "mask", "Kivo.Txt", {post::kBanner}},
      // Values, cut to their lengths; either case of the letter.
      {{"-A" + a200}, "area", std::string(128, 'a'), {}},
      {{"/aH001/var/msg"}, "area", "H001/var/msg", {}},
      {{"-F" + a200}, "from", std::string(50, 'a'), {}},
      {{"-tSysop"}, "to", "Sysop", {}},
      {{"-S" + a200}, "subject", std::string(100, 'a'), {}},
      {{"-Pxyz", "-E", "/g"}, "flags", "PEG", {}},
      // The mask: any other parameter, the last one wins.
      {{"one.txt", "two.txt"}, "mask", "two.txt", {}},
      {{"/SDaily", "FD", "statistics"}, "mask", "statistics", {}},
      {{"/SDaily", "FD", "statistics"}, "subject", "Daily", {}},
      {{std::string(300, 'm')}, "mask", std::string(255, 'm'), {}},
      // Absolute paths that name no existing directory stay options.
      {{"/AJ/var/spool/jam/area"}, "area", "J/var/spool/jam/area", {}},
      {{"/D2:201/0"}, "dest", "2:201/0.0", {}},
  };
  for (const auto& c : cases) {
    Parsed p = Parse(c.args);
    const PostSettings& s = p.settings;
    std::string got;
    if (c.field == "orig") got = Addr(s.orig);
    if (c.field == "dest") got = Addr(s.dest);
    if (c.field == "kind") got = std::to_string(s.mail_kind);
    if (c.field == "from") got = s.from_name;
    if (c.field == "to") got = s.to_name;
    if (c.field == "subject") got = s.subject;
    if (c.field == "area") got = s.area;
    if (c.field == "mask") got = s.file_mask;
    if (c.field == "flags") {
      got = std::string(s.private_flag ? "P" : "") + (s.erase_after ? "E" : "") + (s.echo_flag ? "G" : "");
    }
    std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(got, c.want) << what;
    EXPECT_EQ(p.lines, c.lines) << what;
  }
}

// A parameter that begins with "/" is the mask when what stands before its last
// "/" is an existing directory; written with "-" it stays an option.
TEST(PostCommandLine, AbsolutePathsAsTheMask) {
  kivo_test::TempDir tmp;
  kivo_test::MakeDir(tmp.Sub("spool"));
  const std::string file = tmp.Sub("spool") + "/kivo.txt";
  const std::string mask = tmp.path() + "/*.txt";
  EXPECT_EQ(Parse({file}).settings.file_mask, file);
  EXPECT_EQ(Parse({mask}).settings.file_mask, mask);
  EXPECT_EQ(Parse({"/AH001" + tmp.path(), file}).settings.area, "H001" + tmp.path());
  // The directory must exist; else the parameter is an option (of whatever letter
  // the path begins with) and the mask stays.
  Parsed missing = Parse({tmp.Sub("nothere") + "/kivo.txt"});
  EXPECT_EQ(missing.settings.file_mask, "Kivo.Txt");
  // "-" never starts a mask.
  Parsed dash = Parse({"-" + file});
  EXPECT_EQ(dash.settings.file_mask, "Kivo.Txt");
  EXPECT_EQ(dash.lines, (std::vector<std::string>{"Invalid cmd line param: -" + file}));
  EXPECT_TRUE(post::IsAbsoluteMask("/tmp/x"));
  EXPECT_FALSE(post::IsAbsoluteMask("/SDaily"));
  EXPECT_FALSE(post::IsAbsoluteMask("tmp/x"));
}

// Long options, on the command line and in KIVOPOST_OPTIONS.

TEST(LongOptions, EachSetsItsConvention) {
  Parsed p = Parse({"--msgid", "-Aj/x", "--tzutc", "--pid", "--chrs", "--keep-utf8",
                    "--charset=UTF8", "--tearline", "--origin=My_BBS", "kivo.txt"});
  EXPECT_EQ(p.lines, std::vector<std::string>());
  const post::MessageOptions& m = p.settings.message;
  EXPECT_TRUE(m.msgid && m.tzutc && m.pid && m.chrs && m.keep_utf8 && m.tearline && m.origin);
  EXPECT_EQ(m.charset, post::TextCharset::kUtf8);
  EXPECT_TRUE(m.StoresUtf8());
  EXPECT_EQ(m.tearline_text, "");
  EXPECT_EQ(m.origin_text, "My_BBS");
  EXPECT_EQ(p.settings.area, "j/x");  // the one-letter options around them are untouched
  EXPECT_EQ(p.settings.file_mask, "kivo.txt");

  p = Parse({"--tearline=kivo_1.0", "--charset=utf-8", "--charset=IBM437"});  // the last one wins
  EXPECT_EQ(p.settings.message.tearline_text, "kivo_1.0");
  EXPECT_EQ(p.settings.message.charset, post::TextCharset::kCp437);
  EXPECT_FALSE(p.settings.message.charset_refused);
}

TEST(LongOptions, UnknownAndMalformedOnesAreReportedLikeUnknownLetters) {
  const struct {
    const char* param;
    const char* line;  // nullptr: no line
  } kCases[] = {
      {"--bogus", "Invalid cmd line param: --bogus"},
      {"--MSGID", "Invalid cmd line param: --MSGID"},
      {"--msgid=yes", "Invalid cmd line param: --msgid=yes"},
      {"--origin", "Invalid cmd line param: --origin"},
      {"--help", "Invalid cmd line param: --help"},  // only first is it the help
      {"--", "Invalid cmd line param: --"},          // as before: the letter "-"
      {"--1", "Invalid cmd line param: --1"},
      {"--charset=latin-1",
       "Invalid charset: latin-1 (accepted: utf-8 (utf8), cp437 (ibm437, 437)); nothing is posted"},
      {"--charset", "Invalid charset:  (accepted: utf-8 (utf8), cp437 (ibm437, 437)); nothing is posted"},
  };
  for (const auto& c : kCases) {
    Parsed p = Parse({"-Ax", c.param});
    EXPECT_EQ(p.lines, std::vector<std::string>{c.line}) << c.param;
    EXPECT_FALSE(p.settings.message.msgid);
  }
  EXPECT_TRUE(Parse({"--charset=cp850"}).settings.message.charset_refused);
}

TEST(LongOptions, TheEnvironmentComesFirst) {
  setenv("KIVOPOST_OPTIONS", "  --msgid\t--charset=utf-8 -Aevil --nope ", 1);
  Parsed p = Parse({"--charset=437", "-Agood"});
  unsetenv("KIVOPOST_OPTIONS");
  EXPECT_TRUE(p.settings.message.msgid);
  EXPECT_EQ(p.settings.message.charset, post::TextCharset::kCp437);  // the command line overrides
  EXPECT_EQ(p.settings.area, "good");
  // Only long options belong there; anything else is reported and left alone.
  EXPECT_EQ(p.lines, (std::vector<std::string>{"Invalid cmd line param: -Aevil",
                                               "Invalid cmd line param: --nope"}));
  // The banner still answers only an empty command line.
  setenv("KIVOPOST_OPTIONS", "--pid", 1);
  p = Parse({});
  unsetenv("KIVOPOST_OPTIONS");
  EXPECT_EQ(p.lines, std::vector<std::string>{post::kBanner});
  EXPECT_TRUE(p.settings.message.pid);
}

}  // namespace
