// How long the reliability tests run. CI runs the short versions; scripts/
// crash-soak (and the other long scripts) set these variables for many more
// rounds:
//   KIVO_CRASH_KILLS    posters killed per format (default 4)
//   KIVO_CRASH_SEED     seed of the kill moments (default: a fresh one, printed)
//   KIVO_POSTERS_FILES  files per poster in the posters-at-once test (default 50)
//   KIVO_SOAK           set: also the tests that the formats' own suites already
//                       cover, and the long lock hold of a real child
#pragma once
#include <string>

namespace reliability {

// The variable as a number, or fallback when it is not set or not a number.
long SettingNumber(const char* name, long fallback);
bool SoakRun();

// Appends one line to the file named by KIVO_FIGURES (when set): the long
// scripts gather the figures of a run there.
void RecordFigure(const std::string& line);

}  // namespace reliability
