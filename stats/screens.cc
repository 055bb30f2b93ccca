/*
 * Draws the fixed screens through the Console it is given. ColouredLine writes one text in colour
 * and returns to light grey, and the banner that the usage and error screens share is built on it.
 * ShowMacroList has two ways of drawing, chosen by decorated(): placing the cursor for each name,
 * or building whole rows as plain text. Both take their positions from PlaceOf, so the two layouts
 * agree.
 */
#include "stats/screens.h"

#include <string>

#include "stats/macro_table.h"

namespace stats {
namespace {

// Writes text in the given colours and ends the line in light grey on black,
// so that no colour spills past the text.
void ColouredLine(Console& c, std::string_view text, int foreground, int background) {
  c.out().SetColor(foreground, background);
  c.out().Write(text);
  c.out().SetColor(kLightGrey, kBlack);
  c.out().WriteLine("");
}

struct ListPlace {
  int column;
  int row;
};

// Names 1-20 at column 1, 21-40 at column 20, 41-60 at column 37, 61 at column
// 54; rows 3 to 22.
ListPlace PlaceOf(size_t index) {
  // Index 20 gives 20 / 20 = 1 and 20 % 20 = 0, so column 20, row 3; index 60 gives column 54, row
  // 3. An index of 80 or more would read past the four columns.
  static const int kColumns[4] = {1, 20, 37, 54};
  return ListPlace{kColumns[index / 20], 3 + static_cast<int>(index % 20)};
}

}  // namespace

void ShowBanner(Console& c) { ColouredLine(c, kBannerText, kWhite, kBlue); }

void ShowUsage(Console& c) {
  static const char* const kLines[] = {
      "Ex: KIVO /?                       - This screen",
      "    KIVO /LIST                    - List all macros",
      "    KIVO /UPDATE                  - Updates stats database",
      "    KIVO /RESET [M/W]             - Reset Month/Week stats",
      "    KIVO /POST                    - Post statistics",
      "    KIVO OUTFILE.EXT              - Optional outfile used.",
      "    KIVO OUTFILE.EXT CTLFILE.EXT  - Optional OUT & CTL files used.",
  };
  c.out().ClearScreen();
  ColouredLine(c, " KIVO Version 1.0b ", kWhite, kBlue);
  c.out().WriteLine("");
  c.out().SetColor(kWhite, kBlack);
  c.out().WriteLine("KIVO [/LIST] [/UPDATE] [/RESET[M/W]] [/POST] [OUTFILE] [OUTFILE CTLFILE]");
  c.out().WriteLine("");
  for (const char* line : kLines) c.out().WriteLine(line);
  c.out().WriteLine("");
  ShowBanner(c);
  c.out().WriteLine("");
  c.out().ResetColor();
}

void ShowErrorReport(Console& c, std::string_view message, bool sound) {
  c.out().ClearScreen();
  ShowBanner(c);
  if (sound) c.out().Bell();
  c.out().SetColor(kRed, kBlack);
  c.out().Write("KIVO report: ");
  c.out().SetColor(kLightRed, kBlack);
  c.out().Write(message);
  c.out().SetColor(kLightGrey, kBlack);
  c.out().WriteLine("");
  c.out().WriteLine("");
  c.out().ResetColor();
}

void ShowMacroList(Console& c) {
  c.out().ClearScreen();
  if (c.out().decorated()) {
    c.MoveCursor(1, 1);
    ColouredLine(c, "  Current Macro list: ", kWhite, kBlue);
    for (size_t i = 0; i < kMacroCount; ++i) {
      ListPlace at = PlaceOf(i);
      // Each pass writes the same name over itself in the next colour. Writing moves the cursor
      // on, so it has to be placed again every time. With 61 names the whole fade takes 61 * 3 *
      // 20 ms, about 3.7 seconds.
      for (int colour : {kDarkGrey, kBlue, kLightBlue}) {
        c.MoveCursor(at.column, at.row);
        c.out().SetColor(colour, kBlack);
        c.out().Write(kMacroNames[i]);
        c.out().Pause(20);
      }
    }
    // The names end at row 22, so what is printed next from row 24 does not overwrite the list.
    c.MoveCursor(1, 24);
    c.out().ResetColor();
    return;
  }
  // Plain output: the same layout, written row by row.
  c.out().WriteLine("  Current Macro list: ");
  c.out().WriteLine("");
  // Lines can't be revisited here, so each row collects its names from all columns first: row 3
  // takes the indexes 0, 20, 40 and 60.
  for (int row = 3; row <= 22; ++row) {
    std::string line;
    for (size_t i = 0; i < kMacroCount; ++i) {
      ListPlace at = PlaceOf(i);
      if (at.row != row) continue;
      // Columns count from 1, so a name at column 20 needs 19 characters before it. The size check
      // lets resize pad but never cut a name that already reaches further.
      if (line.size() < static_cast<size_t>(at.column - 1)) line.resize(at.column - 1, ' ');
      line += kMacroNames[i];
    }
    c.out().WriteLine(line);
  }
}

}  // namespace stats
