/*
 * Runs the menu loop and opens the page chosen in page_, which stays between 1 and kPageCount.
 * Moving the choice redraws only the menu bar, while OpenPage restores the area a page has
 * covered. Lost input inside a page ends the menu loop too, so the caller still goes on to store
 * the record.
 */
#include "config_editor/menu_bar.h"

#include "config_editor/field_page.h"
#include "config_editor/keys.h"
#include "config_editor/misc_page.h"
#include "config_editor/posting_page.h"
#include "config_editor/screen_frame.h"
#include "config_editor/statistics_page.h"

namespace editor {

PageExit MenuBar::OpenPage() {
  PageExit exit = PageExit::kEscape;
  Rect area{};
  switch (page_) {
    case 1: {
      FieldPage page(context_, kFilesPage);
      exit = page.Run();
      area = kFilesPage.box;
      break;
    }
    case 2: {
      FieldPage page(context_, kSitePage);
      exit = page.Run();
      area = kSitePage.box;
      break;
    }
    case 3:
      exit = RunPostingPage(context_);
      area = kPostingMenuBox;
      break;
    case 4:
      exit = RunStatisticsPage(context_);
      area = kStatisticsBox;
      break;
    case 5: {
      MiscPage page(context_);
      exit = page.Run();
      area = kMiscPage.box;
      break;
    }
  }
  // Read only after the page has run, because an edit there may have changed the colour.
  const int color = context_.record.colorNumber();
  PaintBackground(context_.screen, color, area);
  DrawBanner(context_.screen, color);
  ShowHelp(context_.screen, "");
  return exit;
}

void MenuBar::Run() {
  platform::Screen& screen = context_.screen;
  screen.ShowCursor(false);
  DrawFrame(screen, context_.record.colorNumber(), page_);
  for (;;) {
    screen.Refresh();
    uint8_t command = 0;
    if (!ReadCommand(context_.keyboard, &command)) return;
    switch (command) {
      case kRight:
        page_ = page_ % kPageCount + 1;
        DrawMenuBar(screen, page_);
        break;
      case kLeft:
        // Adding kPageCount keeps the sum from going negative: with five pages, page 1 gives (1 +
        // 5 - 2) % 5 + 1 = 5.
        page_ = (page_ + kPageCount - 2) % kPageCount + 1;
        DrawMenuBar(screen, page_);
        break;
      case kEnter:
        if (OpenPage() == PageExit::kInputLost) return;
        break;
      case kEscape:
        return;
      default:
        break;
    }
  }
}

}  // namespace editor
