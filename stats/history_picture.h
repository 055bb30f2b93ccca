// The history as a picture: one self-contained SVG document (no scripts, no
// external fonts or files) of the last days of the history, and an HTML page
// that holds the same SVG with a table of the last days, for a node's web page.
//
// The picture shows calls in and out and good and bad connects as lines on the
// left axis, kilobytes in and out as bars on an axis of their own on the right,
// the dates (MM-DD) along the bottom, a legend, and the system name as title.
// It covers the last days of the history (all of it when it holds fewer days),
// ending with its last day; a day without a line is a gap, never a 0. Both documents are UTF-8.
#pragma once
#include <string>
#include <string_view>

#include "stats/history_file.h"

namespace stats {

constexpr int kPictureDefaultDays = 60;
constexpr int kPictureMaxDays = 3660;
constexpr int kPictureWidth = 960;
constexpr int kPictureHeight = 480;
constexpr int kHtmlTableDays = 14;

// system_name: the code page 437 text of kivo.cfg.
std::string HistorySvg(const History& history, std::string_view system_name, int days);
std::string HistoryHtml(const History& history, std::string_view system_name, int days);

}  // namespace stats
