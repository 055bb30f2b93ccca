// The editor's frame: the menu bar of row 1, the rules of rows 2 and 24, the
// shade pattern of rows 3 to 23 with the banner on it, the help line of row 25,
// and the double-lined boxes the pages are drawn in.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/screen.h"

namespace editor {

struct Rect {
  int left;
  int top;
  int right;
  int bottom;
};

// Code page 437 characters of the frame and the boxes.
constexpr uint8_t kDoubleHorizontal = 0xCD;
constexpr uint8_t kDoubleVertical = 0xBA;
constexpr uint8_t kDoubleTopLeft = 0xC9;
constexpr uint8_t kDoubleTopRight = 0xBB;
constexpr uint8_t kDoubleBottomLeft = 0xC8;
constexpr uint8_t kDoubleBottomRight = 0xBC;
constexpr uint8_t kSingleHorizontal = 0xC4;
constexpr uint8_t kLightShade = 0xB1;

constexpr int kPageCount = 5;
constexpr std::string_view kMenuBarText =
    "     Files & Paths     Site info     Posting     Statistics     Misc Options    ";

struct MenuEntry {
  std::string_view text;  // as drawn when selected
  int column;
};
// Pages 1 to 5 at index 0 to 4.
extern const MenuEntry kMenuEntries[kPageCount];

constexpr int kBackgroundTop = 3;
constexpr int kBackgroundBottom = 23;
constexpr int kHelpRow = 25;
// The banner: three centred lines on the background, below every page's box.
constexpr int kBannerFirstRow = 19;
extern const std::string_view kBannerLines[3];

// The shade pattern's attribute for the stored colour number.
uint8_t BackgroundAttr(int color_number);

// The menu bar with page (1..5) selected.
void DrawMenuBar(platform::Screen& screen, int page);
// The whole frame: menu bar, rules, background with banner, empty help line.
void DrawFrame(platform::Screen& screen, int color_number, int page);
// Paints the shade pattern over area, kept within rows 3 to 23.
void PaintBackground(platform::Screen& screen, int color_number, Rect area);
void PaintWholeBackground(platform::Screen& screen, int color_number);
void DrawBanner(platform::Screen& screen, int color_number);
// Row 25: text padded with blanks to the width of the line (cut when longer).
void ShowHelp(platform::Screen& screen, std::string_view text);
// A box of double lines in attr with its inside blanked in attr.
void DrawBox(platform::Screen& screen, Rect box, uint8_t attr);
// Blanks length cells from (column, row) in attr.
void Blank(platform::Screen& screen, int column, int row, int length, uint8_t attr);

}  // namespace editor
