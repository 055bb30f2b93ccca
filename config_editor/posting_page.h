// Page 3, Posting: the small menu of postings and the daily posting window.
//
// The window shows the posting definition of the record. While enabled is not
// "YES" its other values are greyed out and the cursor stays on the Enabled
// row. Every edit that produced a value rebuilds postCommandLine, the command
// line kivo /POST hands to kivopost, from the current values.
#pragma once
#include "config_editor/editor_context.h"
#include "config_editor/field_page.h"

namespace editor {

class PostingWindow : public FieldPage {
 public:
  explicit PostingWindow(EditorContext& context);

 protected:
  uint8_t ValueAttr(const PageRow& row) const override;
  bool CursorMayMove() const override;
  std::string_view HelpOf(const PageRow& row) const override;
  void AfterEdit(const PageRow& row) override;
};

constexpr Rect kPostingMenuBox{36, 4, 49, 9};

// Runs the posting menu until Escape; Enter on Daily opens the window.
PageExit RunPostingPage(EditorContext& context);

}  // namespace editor
