/*
 * Both public functions run the same steps and differ only in the rename they hand to Publish. The
 * first step that fails gives the status returned, and the temporary file is deleted on that path.
 */
#include "binkd/owned_file.h"

#include "platform/file.h"
#include "platform/file_mode.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/rename_as_spelled.h"
#include "platform/rename_replacing.h"
#include "platform/unique_file.h"

namespace binkd {

namespace {

platform::IoStatus WriteTemporary(std::string_view dir, const std::vector<uint8_t>& bytes, std::string* temp) {
  if (auto s = platform::CreateUniqueFile(dir, 0600, temp); !s.ok()) return s;
  platform::File f;
  platform::IoStatus s = f.Open(*temp, platform::kOpenReadWrite);
  if (s.ok()) s = f.Write(bytes.data(), bytes.size());
  // Commit comes before the rename, so the final name is not given to contents that have yet to be
  // committed.
  if (s.ok()) s = f.Commit();
  // Close runs even after a failed step, but its status counts only when all before it went well.
  if (platform::IoStatus c = f.Close(); s.ok()) s = c;
  // The mode changes from 0600 only once the contents are complete.
  if (s.ok()) s = platform::SetSharedFileMode(*temp);
  if (!s.ok()) platform::DeleteFile(*temp);
  return s;
}

template <typename Rename>
platform::IoStatus Publish(std::string_view dir, std::string_view name, const std::vector<uint8_t>& bytes,
                           Rename rename) {
  std::string temp;
  if (auto s = WriteTemporary(dir, bytes, &temp); !s.ok()) return s;
  // Source and target share dir, so the rename does not have to move data between directories.
  platform::IoStatus s = rename(temp, platform::WithSeparator(dir) + std::string(name));
  if (!s.ok()) platform::DeleteFile(temp);
  return s;
}

}  // namespace

platform::IoStatus ReplaceFile(std::string_view dir, std::string_view name, const std::vector<uint8_t>& bytes) {
  return Publish(dir, name, bytes, [](const std::string& from, const std::string& to) {
    return platform::RenameReplacing(from, to);
  });
}

platform::IoStatus CreateFileOnce(std::string_view dir, std::string_view name, const std::vector<uint8_t>& bytes) {
  return Publish(dir, name, bytes, [](const std::string& from, const std::string& to) {
    return platform::RenameNoReplaceAsSpelled(from, to);
  });
}

}  // namespace binkd
