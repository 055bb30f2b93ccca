// Page 4, Statistics: the weekly and monthly totals as kivo last wrote them
// (the counter texts of the record), read only.
#pragma once
#include "config_editor/editor_context.h"
#include "config_editor/screen_frame.h"

namespace editor {

constexpr Rect kStatisticsBox{5, 4, 75, 16};

// Draws the page; Escape returns, any other key draws it again.
PageExit RunStatisticsPage(EditorContext& context);

}  // namespace editor
