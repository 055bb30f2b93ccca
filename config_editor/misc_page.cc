/*
 * Repaints the whole background after a colour edit, then draws the banner and the page over it.
 */
#include "config_editor/misc_page.h"

namespace editor {

void MiscPage::AfterEdit(const PageRow& row) {
  if (row.kind != EditKind::kColor) return;
  const int color = context_.record.colorNumber();
  PaintWholeBackground(context_.screen, color);
  DrawBanner(context_.screen, color);
  Draw();
}

}  // namespace editor
