/*
 * Reads the run's settings from environment variables, treating an empty one as unset, and appends
 * result lines to a file.
 */
#include "tests/reliability/soak_settings.h"

#include <cstdlib>
#include <fstream>

namespace reliability {

long SettingNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  // Trailing characters reject the whole value: "50x" gives the fallback, not 50.
  return *end == '\0' ? n : fallback;
}

// Any non-empty value counts, so KIVO_SOAK=0 also turns this on.
bool SoakRun() {
  const char* v = std::getenv("KIVO_SOAK");
  return v != nullptr && *v != '\0';
}

void RecordFigure(const std::string& line) {
  const char* path = std::getenv("KIVO_FIGURES");
  if (path == nullptr || *path == '\0') return;
  std::ofstream out(path, std::ios::app);
  out << line << "\n";
}

}  // namespace reliability
