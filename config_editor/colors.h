// The text-mode colours of the editor's screens and the attributes it draws in.
#pragma once
#include <cstdint>

#include "platform/screen.h"

namespace editor {

// Numbers the sixteen text colours and packs pairs of them, through On, into the attribute bytes
// the editor draws with. Each bright colour is its dark partner plus 8, as with kBlue 1 and
// kLightBlue 9.
enum Color : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

// The background falls back to black, so On(kCyan) is cyan on black.
inline uint8_t On(int foreground, int background = kBlack) {
  return platform::MakeAttr(foreground, background);
}

// Being inline, each attribute is one object shared by all the source files that include this
// header.
inline const uint8_t kMenuAttr = On(kLightGrey);
inline const uint8_t kMenuSelectedAttr = On(kBlue, kLightGrey);
inline const uint8_t kRuleAttr = On(kBlue);  // the lines of rows 2 and 24
inline const uint8_t kHelpAttr = On(kLightGrey);
inline const uint8_t kBoxAttr = On(kLightCyan);
inline const uint8_t kLabelAttr = On(kLightGrey);
inline const uint8_t kHighlightAttr = On(kBlue, kLightGrey);
inline const uint8_t kValueAttr = On(kCyan);
inline const uint8_t kGreyedAttr = On(kDarkGrey);
inline const uint8_t kInputAttr = On(kBlue, kGreen);
inline const uint8_t kStatsHeadingAttr = On(kWhite, kBlue);
inline const uint8_t kStatsLabelAttr = On(kLightCyan);
inline const uint8_t kStatsValueAttr = On(kRed);
inline const uint8_t kPromptAttr = On(kLightRed);
inline const uint8_t kClosingAttr = On(kLightBlue);

}  // namespace editor
