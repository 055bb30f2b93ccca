// What the editor's field pages hold: for every row its label, the label shown
// while the cursor is on it, the field, how Enter edits it and the help line.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config_editor/screen_frame.h"
#include "stats/config_record.h"

namespace editor {

enum class EditKind {
  kNone,    // shown only
  kText,    // an input line replaces the value; an empty line keeps it
  kChoice,  // Enter moves to the next text of choices
  kColor,   // the background colour: number and name together
};

struct PageRow {
  int row;
  std::string_view label;
  std::string_view highlight;  // empty: the cursor does not visit the row
  int label_color;
  EditKind kind;
  stats::TextField field;
  std::string_view help;
  // For kChoice: the texts in order. Enter gives the text after the current
  // one (after the last, the first); a value that is none of them gives the first.
  std::array<std::string_view, 5> choices{};
};

struct PageLayout {
  Rect box;
  int label_column;
  int highlight_column;
  int value_column;  // a blank, then the value
  int value_width;   // the cells blanked from value_column before a value is drawn
  std::span<const PageRow> rows;
};

extern const PageLayout kFilesPage;     // page 1
extern const PageLayout kSitePage;      // page 2
extern const PageLayout kPostingWindow; // the daily posting of page 3
extern const PageLayout kMiscPage;      // page 5

// Rows of the posting window that the code refers to.
constexpr int kEnabledRow = 4;
constexpr int kExtendedInfoRow = 11;

// How many characters the input of a text row takes. The posting's sender,
// recipient, subject, area and file to post take what kivopost keeps of them
// (50, 50, 100, 128 and 255; the record's rooms hold 255); every other text
// row takes 30, as many as its room or as the other posting fields have
// always taken.
size_t InputLengthOf(const PageRow& row);

// The text after current among the row's choices.
std::string NextChoice(const PageRow& row, std::string_view current);

// The help line of the extended info row for a message base type; empty for a
// type that is none of the five.
std::string_view ExtendedInfoHelp(std::string_view base_type);

// The background colours in the order Enter cycles through them.
struct ColorChoice {
  int16_t number;
  std::string_view name;
};
inline constexpr std::array<ColorChoice, 3> kColorChoices{{{7, "WHITE"}, {4, "RED"}, {1, "BLUE"}}};
// The colour after number; after a number that is none of them, the first.
ColorChoice NextColor(int16_t number);
// The name of a stored colour number; a number that is none of the three is
// shown as its decimal text.
std::string ColorNameOf(int16_t number);

}  // namespace editor
