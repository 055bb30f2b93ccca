/*
 * Runs a page described by a table: the layout gives the rows, and current_ is the index of the
 * row the cursor is on. Run draws the page once, then turns each key into a move or an edit and
 * refreshes the screen before it waits again. Edits go straight into the shared record, and
 * DrawValue reads back from there what it shows. Derived pages change colour, movement, help and
 * what follows an edit through the virtual methods.
 */
#include "config_editor/field_page.h"

#include <algorithm>

#include "config_editor/colors.h"
#include "config_editor/keys.h"
#include "config_editor/line_input.h"

namespace editor {

FieldPage::FieldPage(EditorContext& context, const PageLayout& layout)
    : context_(context), layout_(layout) {
  // Stepping forward from the last row wraps to index 0, so this finds the first row with a
  // highlight text even when row 0 has none. The layout needs at least one row.
  current_ = NextVisited(layout_.rows.size() - 1, +1);
}

uint8_t FieldPage::ValueAttr(const PageRow&) const { return kValueAttr; }

std::string FieldPage::ValueOf(const PageRow& row) const {
  if (row.kind == EditKind::kColor) return ColorNameOf(context_.record.colorNumber());
  return context_.record.Text(row.field);
}

size_t FieldPage::NextVisited(size_t from, int step) const {
  const size_t n = layout_.rows.size();
  size_t i = from;
  for (size_t tries = 0; tries < n; ++tries) {
    // Adding n - 1 steps back without going below zero in unsigned arithmetic: with 5 rows, index
    // 0 gives (0 + 4) % 5 = 4.
    i = step > 0 ? (i + 1) % n : (i + n - 1) % n;
    if (!layout_.rows[i].highlight.empty()) return i;
  }
  return from;
}

void FieldPage::DrawLabel(const PageRow& row, bool current) {
  platform::Screen& s = context_.screen;
  s.PutText(layout_.label_column, row.row, row.label, On(row.label_color));
  if (current) s.PutText(layout_.highlight_column, row.row, row.highlight, kHighlightAttr);
}

void FieldPage::DrawValue(const PageRow& row) {
  const uint8_t attr = ValueAttr(row);
  Blank(context_.screen, layout_.value_column, row.row, layout_.value_width, attr);
  // The value stays inside its area, in front of the box's right line.
  std::string value = ValueOf(row);
  // The text starts one cell into the area, so a width of 32 leaves room for 31 characters.
  const size_t room = static_cast<size_t>(layout_.value_width - 1);
  if (value.size() > room) value.resize(room);
  context_.screen.PutText(layout_.value_column + 1, row.row, value, attr);
}

void FieldPage::DrawAllValues() {
  for (const PageRow& row : layout_.rows) DrawValue(row);
}

void FieldPage::Draw() {
  DrawBox(context_.screen, layout_.box, kBoxAttr);
  for (size_t i = 0; i < layout_.rows.size(); ++i) {
    DrawLabel(layout_.rows[i], i == current_);
    DrawValue(layout_.rows[i]);
  }
  ShowHelp(context_.screen, HelpOf(layout_.rows[current_]));
}

void FieldPage::MoveTo(size_t index) {
  // The old row must be redrawn without its highlight while current_ still names it.
  DrawLabel(layout_.rows[current_], false);
  current_ = index;
  DrawLabel(layout_.rows[current_], true);
  ShowHelp(context_.screen, HelpOf(layout_.rows[current_]));
}

bool FieldPage::Edit() {
  const PageRow& row = layout_.rows[current_];
  stats::ConfigRecord& record = context_.record;
  switch (row.kind) {
    case EditKind::kNone:
      return true;
    case EditKind::kText: {
      std::string line;
      // The field is as wide as a 30-character input on every page; longer
      // inputs scroll inside it.
      const InputField field{layout_.value_column + 1, row.row, static_cast<int>(kInputLength),
                             InputLengthOf(row)};
      const bool ok = ReadInputLine(context_.screen, context_.keyboard, field, &line);
      // An empty line, from a bare Enter or from lost input, keeps the stored value; the row is
      // still redrawn to put that value back in place of the input.
      if (!line.empty()) record.SetText(row.field, line);
      DrawValue(row);
      if (!line.empty()) AfterEdit(row);
      return ok;
    }
    case EditKind::kChoice:
      record.SetText(row.field, NextChoice(row, record.Text(row.field)));
      DrawValue(row);
      AfterEdit(row);
      return true;
    case EditKind::kColor: {
      // The record holds the colour's number and its name separately, so both are set in the same
      // step to keep them in agreement.
      const ColorChoice next = NextColor(record.colorNumber());
      record.set_colorNumber(next.number);
      record.SetText(stats::kColorName, next.name);
      DrawValue(row);
      AfterEdit(row);
      return true;
    }
  }
  return true;
}

PageExit FieldPage::Run() {
  context_.screen.ShowCursor(false);
  Draw();
  for (;;) {
    context_.screen.Refresh();
    uint8_t command = 0;
    if (!ReadCommand(context_.keyboard, &command)) return PageExit::kInputLost;
    switch (command) {
      case kDown:
        if (CursorMayMove()) MoveTo(NextVisited(current_, +1));
        break;
      case kUp:
        if (CursorMayMove()) MoveTo(NextVisited(current_, -1));
        break;
      case kEnter:
        if (!Edit()) return PageExit::kInputLost;
        break;
      case kEscape:
        return PageExit::kEscape;
      default:
        break;
    }
  }
}

}  // namespace editor
