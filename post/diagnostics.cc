/*
 * Sends each note to the sink set for tests, or, while that is empty, to a printer on standard
 * error made and flushed for that one line.
 */
#include "post/diagnostics.h"

#include <string>

#include "platform/line_printer.h"

namespace post {

namespace {
LineOut& Sink() {
  static LineOut sink;
  return sink;
}
}  // namespace

void Diagnose(std::string_view line) {
  if (Sink()) {
    Sink()(line);
    return;
  }
  platform::LinePrinter err(2);
  err.WriteLine("kivopost: " + std::string(line));
  err.Flush();
}

void SetDiagnosticsForTesting(LineOut sink) { Sink() = std::move(sink); }

}  // namespace post
