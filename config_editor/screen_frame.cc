/*
 * Draws the parts of the editor's screen straight into the Screen it is given, with columns and
 * rows counted from 1. Later drawing replaces what lies beneath, so callers go from back to front:
 * background, banner, then boxes and their contents. Nothing here calls Refresh; that is left to
 * the pages.
 */
#include "config_editor/screen_frame.h"

#include <algorithm>
#include <string>

#include "config_editor/colors.h"

namespace editor {

// Each column is that of the blank before the word in kMenuBarText, so the selected text lands
// exactly on the plain one: Files stands at 6, its entry at 5.
const MenuEntry kMenuEntries[kPageCount] = {
    {" Files & Paths ", 5}, {" Site info ", 23}, {" Posting ", 37},
    {" Statistics ", 49},   {" Misc Options ", 64},
};

const std::string_view kBannerLines[3] = {
    "kivocfg - the configuration of kivo and kivopost",
    "Arrows choose, Enter opens or changes, Esc goes back",
    "Esc on the menu bar saves kivo.cfg and leaves",
};

// Only the low four bits count, which keeps the colour within 0 to 15; 17 would be drawn as 1.
uint8_t BackgroundAttr(int color_number) { return On(color_number & 0x0F, kBlack); }

// A length of zero or less draws nothing.
void Blank(platform::Screen& screen, int column, int row, int length, uint8_t attr) {
  for (int i = 0; i < length; ++i) screen.PutChar(column + i, row, ' ', attr);
}

// A page outside 1 to 5 leaves the bar with nothing selected.
void DrawMenuBar(platform::Screen& screen, int page) {
  screen.PutText(1, 1, kMenuBarText, kMenuAttr);
  if (page >= 1 && page <= kPageCount) {
    const MenuEntry& e = kMenuEntries[page - 1];
    screen.PutText(e.column, 1, e.text, kMenuSelectedAttr);
  }
}

void PaintBackground(platform::Screen& screen, int color_number, Rect area) {
  const uint8_t attr = BackgroundAttr(color_number);
  // Clamping keeps the menu bar, the rules and the help line intact. An area wholly outside ends
  // up with top above bottom or left above right, and the loops do not run.
  const int top = std::max(area.top, kBackgroundTop);
  const int bottom = std::min(area.bottom, kBackgroundBottom);
  const int left = std::max(area.left, 1);
  const int right = std::min(area.right, platform::kScreenColumns);
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      screen.PutChar(column, row, kLightShade, attr);
    }
  }
}

void PaintWholeBackground(platform::Screen& screen, int color_number) {
  PaintBackground(screen, color_number,
                  Rect{1, kBackgroundTop, platform::kScreenColumns, kBackgroundBottom});
}

void DrawBanner(platform::Screen& screen, int color_number) {
  const uint8_t attr = BackgroundAttr(color_number);
  for (int i = 0; i < 3; ++i) {
    const std::string_view text = kBannerLines[i];
    const int width = static_cast<int>(text.size()) + 2;
    // The width counts one blank on either side of the text. The first line has 48 characters, so
    // on 80 columns its 50 cells start at (80 - 50) / 2 + 1 = 16.
    const int column = (platform::kScreenColumns - width) / 2 + 1;
    const int row = kBannerFirstRow + i;
    screen.PutChar(column, row, ' ', attr);
    screen.PutText(column + 1, row, text, attr);
    screen.PutChar(column + width - 1, row, ' ', attr);
  }
}

void DrawFrame(platform::Screen& screen, int color_number, int page) {
  DrawMenuBar(screen, page);
  for (int column = 1; column <= platform::kScreenColumns; ++column) {
    screen.PutChar(column, 2, kDoubleHorizontal, kRuleAttr);
    screen.PutChar(column, 24, kSingleHorizontal, kRuleAttr);
  }
  // The background would wipe out the banner if it were painted after it.
  PaintWholeBackground(screen, color_number);
  DrawBanner(screen, color_number);
  ShowHelp(screen, "");
}

void ShowHelp(platform::Screen& screen, std::string_view text) {
  const size_t width = platform::kScreenColumns;
  std::string line(text.substr(0, std::min(text.size(), width)));
  // The padding overwrites the rest of a longer help text shown before.
  line.resize(width, ' ');
  screen.PutText(1, kHelpRow, line, kHelpAttr);
}

void DrawBox(platform::Screen& screen, Rect box, uint8_t attr) {
  screen.PutChar(box.left, box.top, kDoubleTopLeft, attr);
  screen.PutChar(box.right, box.top, kDoubleTopRight, attr);
  screen.PutChar(box.left, box.bottom, kDoubleBottomLeft, attr);
  screen.PutChar(box.right, box.bottom, kDoubleBottomRight, attr);
  for (int column = box.left + 1; column < box.right; ++column) {
    screen.PutChar(column, box.top, kDoubleHorizontal, attr);
    screen.PutChar(column, box.bottom, kDoubleHorizontal, attr);
  }
  for (int row = box.top + 1; row < box.bottom; ++row) {
    screen.PutChar(box.left, row, kDoubleVertical, attr);
    // The inside is narrower than the box by its two edges: columns 36 to 49 leave 49 - 36 - 1 =
    // 12 cells.
    Blank(screen, box.left + 1, row, box.right - box.left - 1, attr);
    screen.PutChar(box.right, row, kDoubleVertical, attr);
  }
}

}  // namespace editor
