/*
 * Parses the options once, then walks the files of the mask and posts them one by one. Each
 * PostTextFile call gets the same settings object, so the order of the files matters when one of
 * them changes it.
 */
#include "post/post_run.h"

#include "msgbase/shared_file.h"
#include "post/command_line.h"
#include "post/diagnostics.h"

namespace post {

int RunPost(const std::vector<std::string>& args, const LineOut& out, const AreaOpener& open_area,
            const LineOut& errors) {
  PostSettings settings = ParseCommandLine(args, out);
  // Leaves before any file is looked for, so no text is posted or erased.
  if (settings.message.charset_refused) return 0;
  if (settings.message.keep_utf8 && !settings.message.StoresUtf8()) {
    Diagnose("--keep-utf8 keeps UTF-8 only with --charset=utf-8; the text is code page 437");
  }
  std::unique_ptr<msgbase::FileFinder> finder = msgbase::NewFileFinder();
  if (!finder) return 0;
  msgbase::FindFirstFile(settings.file_mask, *finder);
  while (msgbase::FileFound(*finder)) {
    PostTextFile(msgbase::FoundPath(*finder), settings, out, open_area, errors);
    msgbase::FindNextFile(*finder);
  }
  msgbase::FreeFileFinder(finder);
  return 0;
}

}  // namespace post
