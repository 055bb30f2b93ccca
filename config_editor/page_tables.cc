/*
 * Holds the constant tables behind the field pages and the small lookups that an edit of a row
 * needs. Each row array is reached through a PageLayout, which keeps a span of it, not a copy,
 * beside the box and columns to draw it in. The lookups tell how long a text may be, which choice
 * or colour follows the current one, and which help fits a message base type. They keep no state:
 * the current value is passed in and the result handed back, so storing it is left to the caller.
 */
#include "config_editor/page_tables.h"

#include "config_editor/colors.h"
#include "config_editor/line_input.h"

namespace editor {
namespace {

// The unused rows keep their place on the page; their empty highlight label makes the cursor pass
// over them.
const PageRow kFilesRows[] = {
    {5, "    FD system dir:", "   FD system dir:", kLightGrey, EditKind::kText, stats::kFdSystemDir,
     "Enter the full path to your FrontDoor system path"},
    {6, "   Logfile to use:", "  Logfile to use:", kLightGrey, EditKind::kText, stats::kLogFileName,
     "Enter the full path and filename of logfile to use"},
    {7, "         CTL file:", "  Daily CTL file:", kBrown, EditKind::kText, stats::kDailyCtlFile,
     "Enter the full path and filename of CTL file"},
    {8, "        Not in use", "", kDarkGrey, EditKind::kNone, stats::kWeeklyCtlFile, ""},
    {9, "        Not in use", "", kDarkGrey, EditKind::kNone, stats::kMonthlyCtlFile, ""},
    {10, "         OUT file:", "  Daily OUT file:", kMagenta, EditKind::kText, stats::kDailyOutFile,
     "Enter the full path and filename of output file"},
    {11, "        Not in use", "", kDarkGrey, EditKind::kNone, stats::kWeeklyOutFile, ""},
    {12, "        Not in use", "", kDarkGrey, EditKind::kNone, stats::kMonthlyOutFile, ""},
};

const PageRow kSiteRows[] = {
    {5, "       Systemname:", "      Systemname:", kLightGrey, EditKind::kText, stats::kSystemName,
     "Enter the BBS or System name to use for @SYSTEM@ macro"},
    {6, "         Location:", "        Location:", kLightGrey, EditKind::kText, stats::kLocation,
     "Enter the Location to replace the @LOCATION@ macro"},
    {7, "        Your name:", "       Your name:", kLightGrey, EditKind::kText, stats::kSysopName,
     "Your name or any other name that will replace the @SYSOP@ macro"},
};

// Two texts in five places: the other three are empty, and the first empty one ends the list for
// NextChoice. NO stands first, so a stored value that is neither text becomes NO.
constexpr std::array<std::string_view, 5> kNoYes{"NO", "YES"};

// Rows 4 and 11 must agree with kEnabledRow and kExtendedInfoRow, by which PostingWindow
// recognises them. The message base texts must be spelled as ExtendedInfoHelp compares them. Row
// 11 has no help here because PostingWindow::HelpOf supplies it.
const PageRow kPostingRows[] = {
    {4, "         Enabled:", "        Enabled:", kLightGrey, EditKind::kChoice, stats::kEnabled,
     "Enabel/Disabel this posting", kNoYes},
    {5, "            From:", "           From:", kLightGrey, EditKind::kText, stats::kFromName,
     "Name to put on the \"From\" field of message (replace spaces with [_])"},
    {6, "              To:", "             To:", kLightGrey, EditKind::kText, stats::kToName,
     "Name to put on the \"To\" field of message (replace spaces with [_])"},
    {7, "         Subject:", "        Subject:", kLightGrey, EditKind::kText, stats::kSubject,
     "Text to use as \"Subject\" of message (replace spaces with [_])"},
    {8, "    File to post:", "   File to post:", kLightGrey, EditKind::kText, stats::kFileToPost,
     "File to post as message"},
    {9, " Type of message:", "Type of message:", kLightGrey, EditKind::kChoice, stats::kMessageType,
     "Type of message [Echomail, Netmail, Local]", {"Echomail", "Netmail", "Local"}},
    {10, " Type of MsgBase:", "Type of MsgBase:", kLightGrey, EditKind::kChoice, stats::kBaseType,
     "Type of message base [JAM, HMB, Squish, *.msg, Ezycom]",
     {"Hudson", "JAM", "*.msg", "Squish", "Easycom"}},
    {11, "   Extended info:", "  Extended info:", kLightGrey, EditKind::kText, stats::kExtendedInfo,
     ""},
    {12, "    Private flag:", "   Private flag:", kLightGrey, EditKind::kChoice, stats::kPrivateFlag,
     "*OPTIONAL* Private message?", kNoYes},
    {13, "       Echo flag:", "      Echo flag:", kLightGrey, EditKind::kChoice, stats::kEchoFlag,
     "*OPTIONAL* Echomail message?", kNoYes},
    {14, "     Delete flag:", "    Delete flag:", kLightGrey, EditKind::kChoice, stats::kDeleteFlag,
     "*OPTIONAL* Delete file when posted?", kNoYes},
    {15, "   Origin adress:", "  Origin adress:", kLightGrey, EditKind::kText, stats::kOrigAddress,
     "*OPTIONAL* Origin adress (Your adress)"},
    {16, " Destination adr:", "Destination adr:", kLightGrey, EditKind::kText, stats::kDestAddress,
     "*OPTIONAL* Destination system adress (Netmail)"},
};

// Sound on error lists YES first, so a value that is neither text turns into YES here, unlike in
// the kNoYes rows. The Color row has no choices, as its cycle is kColorChoices.
const PageRow kMiscRows[] = {
    {5, "   Sound on error:", "   Sound on error:", kLightGrey, EditKind::kChoice,
     stats::kSoundOnError, "YES=Beep when error, NO=Silent run", {"YES", "NO"}},
    {6, "       BBS System:", "       BBS System:", kLightGrey, EditKind::kChoice, stats::kBbsSystem,
     "Reserved for future plans. Not in use.", {"NONE", "RA"}},
    {7, "         Language:", "         Language:", kLightGrey, EditKind::kChoice, stats::kLanguage,
     "Language to use for weekdays", {"ENGLISH", "SWEDISH"}},
    {8, "            Color:", "            Color:", kLightGrey, EditKind::kColor, stats::kColorName,
     "Change background color"},
};

}  // namespace

// The highlight labels are one character shorter than the plain ones and stand
// one column further right, so that both end on the same colon.
const PageLayout kFilesPage{Rect{3, 4, 53, 13}, 4, 5, 22, 31, kFilesRows};
// The 18-character labels fill columns 11 to 28, so values start at 29; their 31 cells reach
// column 59, just inside the right edge at 60.
const PageLayout kSitePage{Rect{10, 4, 60, 8}, 11, 12, 29, 31, kSiteRows};
const PageLayout kPostingWindow{Rect{11, 3, 70, 17}, 12, 13, 29, 41, kPostingRows};
// Both labels of a row are equally long on this page, so they share column 41.
const PageLayout kMiscPage{Rect{40, 4, 75, 9}, 41, 41, 59, 16, kMiscRows};

// The offset in the record identifies the field, whatever row shows it: kSubject gives 100, while
// kOrigAddress is not listed and gets kInputLength.
size_t InputLengthOf(const PageRow& row) {
  struct Taken {
    stats::TextField field;
    size_t length;
  };
  static constexpr Taken kLonger[] = {
      {stats::kFromName, 50},   {stats::kToName, 50},         {stats::kSubject, 100},
      {stats::kFileToPost, 255}, {stats::kExtendedInfo, 128},
  };
  for (const Taken& t : kLonger) {
    if (t.field.offset == row.field.offset) return t.length;
  }
  return kInputLength;
}

// The match is exact, capitals included: with kNoYes, "YES" is found at index 1 and (1 + 1) % 2
// leads back to "NO", while "yes" matches nothing and gets the first text.
std::string NextChoice(const PageRow& row, std::string_view current) {
  // The size test has to come first, since a full list such as the message bases has no empty text
  // to stop at.
  size_t count = 0;
  while (count < row.choices.size() && !row.choices[count].empty()) ++count;
  // A row without choices keeps its value; going on would replace it with the empty first text.
  if (count == 0) return std::string(current);
  for (size_t i = 0; i < count; ++i) {
    if (row.choices[i] == current) return std::string(row.choices[(i + 1) % count]);
  }
  return std::string(row.choices[0]);
}

std::string_view ExtendedInfoHelp(std::string_view base_type) {
  if (base_type == "Hudson") return "Hudson message board (Format example for base 1: \"001\"";
  if (base_type == "JAM") {
    return "Full path and filename of JAM Message base to use (Example: C:\\MSGBASE\\AREATAG";
  }
  if (base_type == "Squish") {
    return "Full path and filename of Squish Message base to use (Example: C:\\MSGBASE\\AREA";
  }
  if (base_type == "*.msg") {
    return "Full path of your message board (Usally the same as your Hudson board)";
  }
  if (base_type == "Easycom") {
    return "Easycom message board number and path (Format example for base 1: \"0001C:\\MSG\"";
  }
  return "";
}

// After 1, at index 2, (2 + 1) % 3 wraps round to index 0, which is 7, WHITE.
ColorChoice NextColor(int16_t number) {
  for (size_t i = 0; i < kColorChoices.size(); ++i) {
    if (kColorChoices[i].number == number) return kColorChoices[(i + 1) % kColorChoices.size()];
  }
  return kColorChoices[0];
}

// 4 gives "RED", while 2 is not in the list and gives "2".
std::string ColorNameOf(int16_t number) {
  for (const ColorChoice& c : kColorChoices) {
    if (c.number == number) return std::string(c.name);
  }
  return std::to_string(number);
}

}  // namespace editor
