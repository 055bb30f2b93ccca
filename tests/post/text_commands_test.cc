// The % command lines inside a text file.
#include <gtest/gtest.h>

#include "post/text_commands.h"

namespace {

using post::PostSettings;

// Each row of the table gives one line to post::ApplyTextCommand, then checks whether it was taken
// as a command and what one named field of the settings holds afterwards. Addresses are compared
// as text with all four parts, so a point of 0 shows as ".0".
std::string Addr(const msgbase::NetAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) + "." +
         std::to_string(a.point);
}

TEST(PostTextCommands, Table) {
  // Longer than both limits below, so the subject row has to be cut to 100 characters and the
  // sender row to 50.
  const std::string long_text(150, 'x');
  const struct {
    std::string line;
    bool command;
    std::string field, want;
  } cases[] = {
      {"%Fjohn_smith", true, "from", "john_smith"},  // underscores go at header time
      {"%fJane", true, "from", "Jane"},
      {"%TSysop", true, "to", "Sysop"},
      {"%Ssales_report", true, "subject", "sales_report"},
      {"%S" + long_text, true, "subject", std::string(100, 'x')},
      {"%F" + long_text, true, "from", std::string(50, 'x')},
      {"%P", true, "flags", "P"},
      {"%e", true, "flags", "E"},
      {"%Gignored", true, "flags", "G"},
      // %O is the destination, %D the origin: the reverse of -O and -D. Missing
      // parts come from the other address (origin 5:6/7.8, destination 1:2/3.4).
      {"%O9:8/7", true, "dest", "9:8/7.0"},
      {"%O.4", true, "dest", "5:6/7.4"},
      {"%O", true, "dest", "5:6/7.0"},
      {"%D100/200", true, "orig", "1:100/200.0"},
      {"%d", true, "orig", "1:2/3.0"},
      // Not commands: text.
      {"%", false, "from", "KIVO"},
      {"%x", false, "from", "KIVO"},
      {"%Zecho", false, "from", "KIVO"},
      {"%A001", false, "from", "KIVO"},
      {"F%John", false, "from", "KIVO"},
      {"", false, "from", "KIVO"},
  };
  for (const auto& c : cases) {
    // Fresh settings for each row keep one command from showing in the next. The rows that are not
    // commands expect the default sender name, "KIVO", to be left as it was.
    PostSettings s;
    // All eight parts differ, so a result shows which address a part came from: "%O.4" must give
    // 5:6/7 from the origin and its own point 4.
    s.orig = {5, 6, 7, 8};
    s.dest = {1, 2, 3, 4};
    EXPECT_EQ(post::ApplyTextCommand(c.line, s), c.command) << c.line;
    std::string got;
    if (c.field == "from") got = s.from_name;
    if (c.field == "to") got = s.to_name;
    if (c.field == "subject") got = s.subject;
    if (c.field == "orig") got = Addr(s.orig);
    if (c.field == "dest") got = Addr(s.dest);
    if (c.field == "flags") {
      // A set flag adds its letter in the order P, E, G, so "%P" expecting "P" also requires the
      // other two to be off.
      got = std::string(s.private_flag ? "P" : "") + (s.erase_after ? "E" : "") + (s.echo_flag ? "G" : "");
    }
    EXPECT_EQ(got, c.want) << c.line;
  }
}

}  // namespace
