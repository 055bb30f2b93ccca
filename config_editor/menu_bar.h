// The editor itself: the frame, the menu bar of five pages and its keys. Right
// and left choose the next and the previous page (wrapping), Enter opens the
// chosen page, Escape leaves. Nothing is written while it runs: the caller
// stores the record afterwards.
#pragma once
#include "config_editor/editor_context.h"

namespace editor {

class MenuBar {
 public:
  explicit MenuBar(EditorContext& context) : context_(context) {}

  // Draws the frame with page 1 chosen and runs until Escape on the menu bar
  // (or until no key can come any more).
  void Run();

  int page() const { return page_; }

 private:
  // Opens page page_ and, once it is left, paints its area over.
  PageExit OpenPage();

  EditorContext& context_;
  int page_ = 1;
};

}  // namespace editor
