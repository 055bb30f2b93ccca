// kivo's screens: the banner line, the usage screen, the error report and the
// macro list. Colours are text-mode numbers; they, the clearing, the cursor
// placing, the pauses of the fade-in and the bell only reach a terminal.
#pragma once
#include <string_view>

#include "stats/console.h"

namespace stats {

// Text-mode colours kivo uses.
constexpr int kBlack = 0, kBlue = 1, kRed = 4, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9,
              kLightRed = 12, kWhite = 15;

constexpr const char* kBannerText = " KIVO 1.0b - call statistics for FrontDoor systems ";

// The banner line in white on blue, then light grey on black again.
void ShowBanner(Console& console);

// /? and more than two parameters.
void ShowUsage(Console& console);

// Clears the screen, shows the banner, rings the bell when sound is set, and
// writes "KIVO report: " and the message.
void ShowErrorReport(Console& console, std::string_view message, bool sound);

// The /LIST screen: the 61 names in four columns, fading in name by name on a
// terminal (three colours, 20 ms apart).
void ShowMacroList(Console& console);

}  // namespace stats
