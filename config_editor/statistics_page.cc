/*
 * Shows the record's twenty counter texts in two columns, week and month, and waits for Escape.
 * The texts are drawn as they stand, without any arithmetic on them.
 */
#include "config_editor/statistics_page.h"

#include <string>
#include <string_view>

#include "config_editor/colors.h"
#include "config_editor/keys.h"

namespace editor {
namespace {

// The order must match the record's counters: label k serves counter k for the week and 10 + k for
// the month.
constexpr std::string_view kCounterLabels[10] = {
    " Inbound Calls: ", "Outbound Calls: ", " Human Callers: ", "      Files In: ",
    "     Files Out: ", " Good Connects: ", "  Bad Connects: ", "      Requests: ",
    "      Bytes In: ", "     Bytes Out: ",
};
constexpr int kWeekColumn = 7;
constexpr int kMonthColumn = 40;
constexpr int kFirstCounterRow = 5;

// A counter text after its label, kept in front of right_limit.
void DrawCounter(platform::Screen& screen, int column, int row, std::string_view label,
                 std::string value, int right_limit) {
  screen.PutText(column, row, label, kStatsLabelAttr);
  const int at = column + static_cast<int>(label.size());
  // The week's value starts at 7 + 16 = 23 and stops before 39, which leaves 16 characters; the
  // month's starts at 56 and has 19 up to the box edge at 75. Longer texts lose their end.
  const int room = right_limit - at;
  if (room <= 0) return;
  if (static_cast<int>(value.size()) > room) value.resize(static_cast<size_t>(room));
  screen.PutText(at, row, value, kStatsValueAttr);
}

void DrawStatistics(EditorContext& context) {
  platform::Screen& screen = context.screen;
  DrawBox(screen, kStatisticsBox, kBoxAttr);
  screen.PutText(6, 4, " This Week: ", kStatsHeadingAttr);
  screen.PutText(40, 4, " This Month: ", kStatsHeadingAttr);
  for (size_t k = 0; k < 10; ++k) {
    const int row = kFirstCounterRow + static_cast<int>(k);
    DrawCounter(screen, kWeekColumn, row, kCounterLabels[k], context.record.CounterTextAt(k),
                kMonthColumn - 1);
    DrawCounter(screen, kMonthColumn, row, kCounterLabels[k],
                context.record.CounterTextAt(10 + k), kStatisticsBox.right);
  }
  ShowHelp(screen, "");
}

}  // namespace

PageExit RunStatisticsPage(EditorContext& context) {
  for (;;) {
    DrawStatistics(context);
    context.screen.Refresh();
    uint8_t command = 0;
    // Lost input must leave the loop, or the page would wait for an Escape that cannot come.
    if (!ReadCommand(context.keyboard, &command)) return PageExit::kInputLost;
    if (command == kEscape) return PageExit::kEscape;
  }
}

}  // namespace editor
