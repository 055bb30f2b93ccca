/*
 * Runs the menu of postings and, on top of it, the window that edits the daily posting. The menu
 * loop draws, waits for a command and acts on it; Enter on Daily hands control to the window until
 * that ends, after which the covered part of the screen is rebuilt. The window's overrides read
 * the shared record afresh at each call, so an edit of Enabled or of the message base type shows
 * in colours, cursor movement and help without further bookkeeping.
 */
#include "config_editor/posting_page.h"

#include "config_editor/colors.h"
#include "config_editor/keys.h"
#include "stats/post_command_line.h"

namespace editor {
namespace {

struct MenuItem {
  int row;
  std::string_view text;
  int color;
};
// The rows must follow one another from kDailyRow on, because RunPostingPage finds an item by its
// row minus kDailyRow: Weekly is 6 - 5 = 1.
constexpr MenuItem kPostingMenu[] = {
    {5, " Daily      ", kLightGrey},
    {6, " Weekly     ", kDarkGrey},
    {7, " Monthly    ", kDarkGrey},
    {8, " Additional ", kDarkGrey},
};
constexpr int kMenuColumn = 37;
constexpr int kDailyRow = 5;
constexpr int kWeeklyRow = 6;

void DrawMenuItem(platform::Screen& screen, const MenuItem& item, bool current) {
  screen.PutText(kMenuColumn, item.row, item.text, current ? kHighlightAttr : On(item.color));
}

void DrawPostingMenu(platform::Screen& screen, int current_row) {
  DrawBox(screen, kPostingMenuBox, kBoxAttr);
  for (const MenuItem& item : kPostingMenu) DrawMenuItem(screen, item, item.row == current_row);
  ShowHelp(screen, current_row == kDailyRow ? "Daily postings" : "");
}

}  // namespace

PostingWindow::PostingWindow(EditorContext& context) : FieldPage(context, kPostingWindow) {}

// The Enabled row keeps the normal colour even when the posting is off, as it is the one row still
// open to the cursor.
uint8_t PostingWindow::ValueAttr(const PageRow& row) const {
  if (row.row == kEnabledRow || context_.record.IsYes(stats::kEnabled)) return kValueAttr;
  return kGreyedAttr;
}

bool PostingWindow::CursorMayMove() const { return context_.record.IsYes(stats::kEnabled); }

std::string_view PostingWindow::HelpOf(const PageRow& row) const {
  if (row.row == kExtendedInfoRow) {
    return ExtendedInfoHelp(context_.record.Text(stats::kBaseType));
  }
  return row.help;
}

void PostingWindow::AfterEdit(const PageRow& row) {
  stats::UpdatePostCommandLine(context_.record);
  // Switching the posting on or off changes the colour of every value; the
  // cursor stays where it is, on the Enabled row.
  if (row.row == kEnabledRow) DrawAllValues();
}

PageExit RunPostingPage(EditorContext& context) {
  platform::Screen& screen = context.screen;
  const int color = context.record.colorNumber();
  int current = kDailyRow;
  DrawPostingMenu(screen, current);
  for (;;) {
    // Refreshing at the top shows whatever the previous pass drew before the loop waits for the
    // next key.
    screen.Refresh();
    uint8_t command = 0;
    if (!ReadCommand(context.keyboard, &command)) return PageExit::kInputLost;
    switch (command) {
      case kDown:
      case kUp: {
        // Only Daily and Weekly can be chosen; the two swap places.
        const int next = current == kDailyRow ? kWeeklyRow : kDailyRow;
        DrawMenuItem(screen, kPostingMenu[current - kDailyRow], false);
        DrawMenuItem(screen, kPostingMenu[next - kDailyRow], true);
        current = next;
        ShowHelp(screen, current == kDailyRow ? "Daily postings" : "");
        break;
      }
      case kEnter:
        if (current == kDailyRow) {
          PostingWindow window(context);
          const PageExit exit = window.Run();
          // Lost input ends the menu too; any other exit of the window only leads back to the
          // menu.
          if (exit == PageExit::kInputLost) return exit;
          // The window's box covers the menu's, so the background goes first and the menu is drawn
          // again over it.
          PaintBackground(screen, color, kPostingWindow.box);
          DrawBanner(screen, color);
          DrawPostingMenu(screen, current);
        }
        break;
      case kEscape:
        return PageExit::kEscape;
      default:
        break;
    }
  }
}

}  // namespace editor
