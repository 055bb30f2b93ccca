// A page of rows with a label and a value each, in a double-lined box: the
// cursor walks the rows the page allows (wrapping at both ends), the current
// row's label is highlighted and its help shown on row 25, and Enter edits the
// current row's field in place. Pages 1, 2 and 5 and the daily posting window
// are FieldPages; the posting window and page 5 add their own rules.
#pragma once
#include <string>
#include <vector>

#include "config_editor/editor_context.h"
#include "config_editor/page_tables.h"

namespace editor {

class FieldPage {
 public:
  FieldPage(EditorContext& context, const PageLayout& layout);
  virtual ~FieldPage() = default;

  // Draws the page with the cursor on its first row and runs it until Escape.
  PageExit Run();

  // The row the cursor stands on.
  int current_row() const { return layout_.rows[current_].row; }

 protected:
  // The colour the row's value is drawn in.
  virtual uint8_t ValueAttr(const PageRow& row) const;
  // Whether the cursor may move off the current row.
  virtual bool CursorMayMove() const { return true; }
  virtual std::string_view HelpOf(const PageRow& row) const { return row.help; }
  // The text shown for the row's value.
  virtual std::string ValueOf(const PageRow& row) const;
  // Called after an edit produced a new value (already stored and drawn).
  virtual void AfterEdit(const PageRow& row) { (void)row; }

  // The box and every row, the current one highlighted, and its help line.
  void Draw();
  void DrawValue(const PageRow& row);
  void DrawAllValues();

  EditorContext& context_;
  const PageLayout& layout_;

 private:
  void DrawLabel(const PageRow& row, bool current);
  void MoveTo(size_t index);
  // Edits the current row; false when the input was lost.
  bool Edit();
  size_t NextVisited(size_t from, int step) const;

  size_t current_ = 0;  // index into layout_.rows
};

}  // namespace editor
