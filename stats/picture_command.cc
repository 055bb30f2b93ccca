/*
 * Writes the history as an SVG or HTML file in a straight sequence: configuration, history,
 * document text, output file. The first failure ends the run with its own exit code, and the
 * output file is not touched until the whole text is ready in memory.
 */
#include "stats/picture_command.h"

#include <string>

#include "platform/dos_error.h"
#include "platform/file.h"
#include "stats/config_record.h"
#include "stats/history_file.h"
#include "stats/history_picture.h"
#include "stats/runtime_error.h"
#include "stats/startup.h"

namespace stats {

int RunPicture(const Command& c, Console& console) {
  if (c.kind == Command::kPictureUsage) {
    console.err().WriteLine("KIVO: usage: kivo --svg FILE [--days N] or kivo --html FILE [--days N], N 1 to " +
                            std::to_string(kPictureMaxDays));
    return 1;
  }
  ConfigRecord record;
  platform::IoStatus s = LoadConfigRecord(kConfigFileName, &record);
  // Tested before the general failure so that a missing configuration gives its own message and
  // exit code 1 instead of the DOS error number.
  if (s.code() == platform::kDosFileNotFound) {
    console.err().WriteLine(std::string("KIVO: ") + kMsgNoConfig);
    return 1;
  }
  if (!s.ok()) {
    console.err().WriteLine(RuntimeErrorLine("KIVO", s.code(), kConfigFileName));
    return s.code();
  }
  History history;
  if (s = ReadHistory(kHistoryFileName, &history); !s.ok()) {
    console.err().WriteLine(RuntimeErrorLine("KIVO", s.code(), kHistoryFileName));
    return s.code();
  }
  // Warnings do not stop the run; the picture is still made and the exit code can be 0.
  for (const std::string& w : history.warnings) console.err().WriteLine("KIVO: " + w);

  const std::string name = record.Text(kSystemName);
  const std::string text =
      c.kind == Command::kSvg ? HistorySvg(history, name, c.days) : HistoryHtml(history, name, c.days);
  platform::File out;
  s = out.Create(c.picture_file);
  if (s.ok()) s = out.Write(text.data(), text.size());
  // Closing counts as part of writing, and each step runs only if the one before succeeded, so s
  // keeps the first error.
  if (s.ok()) s = out.Close();
  if (!s.ok()) {
    console.err().WriteLine(RuntimeErrorLine("KIVO", s.code(), c.picture_file));
    return s.code();
  }
  return 0;
}

}  // namespace stats
