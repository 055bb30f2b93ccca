// Page 5, Misc Options: four rows changed with Enter, the last of them the
// background colour, which repaints the background at once.
#pragma once
#include "config_editor/field_page.h"

namespace editor {

class MiscPage : public FieldPage {
 public:
  explicit MiscPage(EditorContext& context) : FieldPage(context, kMiscPage) {}

 protected:
  void AfterEdit(const PageRow& row) override;
};

}  // namespace editor
