// kivopost's line on standard error for each failure: the code, its meaning and
// the file, beside the screen line that stays as it was. One case for each way a
// post fails on a real node: the area is not there, another program holds the
// lock through every attempt, the disk fills, a file of the area is read-only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "msgbase/jam/new_jam_base.h"
#include "msgbase/shared_file.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "post/post_text_file.h"
#include "tests/support/holder_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

void MakeJamArea(const std::string& path) {
  msgbase::MsgBaseRef base = msgbase::NewJamBase();
  ASSERT_TRUE(base);
  base->SetAreaPath(path);
  ASSERT_EQ(base->CreateArea(0, 0), 0);
}

struct Outcome {
  std::string screen;
  std::string error;
};

// The built kivopost, run as a scheduler would; as another user when user is set.
Outcome RunKivopost(const std::string& area, const std::string& text, long size_limit = -1,
                    const std::string& user = "") {
  kivo_test::RunOptions options;
  options.file_size_limit = size_limit;
  std::vector<std::string> args{"-A" + area, text};
  std::string program = kivo_test::BinPath("kivopost");
  if (!user.empty()) {
    args.insert(args.begin(), {"-u", user, "--", program});
    program = "/usr/sbin/runuser";
  }
  kivo_test::RunResult r = kivo_test::Run(program, args, options);
  return {r.out, r.err};
}

struct Case {
  const char* name;
  // Prepares the area in dir and posts text into it; gives the two outputs and
  // the file the error line must name.
  std::function<Outcome(const std::string& dir, const std::string& text, std::string* file)> run;
  const char* screen;
  const char* error;  // the line without ": file"
};

TEST(KivopostErrorLine, EachFailureNamesCodeMeaningAndFile) {
  const Case cases[] = {
      {"missing area",
       [](const std::string& dir, const std::string& text, std::string* file) {
         *file = dir + "/nowhere.jhr";
         return RunKivopost("J" + dir + "/nowhere", text);
       },
       "Unable to open msg base: J", "kivopost: error 2 (file not found)"},
      {"lock held past its attempts",
       [](const std::string& dir, const std::string& text, std::string* file) {
         const std::string area = dir + "/held";
         MakeJamArea(area);
         *file = area + ".jhr";
         msgbase::SharedFile held;
         kivo_test::HolderProcess holder(
             [&] {
               msgbase::AssignChecked(held, area + ".jhr");
               return msgbase::ResetRetry(held, 1, msgbase::kModeReadWriteDenyNone) &&
                      msgbase::LockRegion(held, 0, 1).ok();
             },
             [&] { (void)msgbase::CloseChecked(held); });
         EXPECT_TRUE(holder.Holds());
         // Every pause between two attempts goes through the seam: no waiting.
         int pauses = 0;
         platform::SetSleepForTesting([&pauses](unsigned) { ++pauses; });
         Outcome o;
         post::PostSettings s;
         s.area = "J" + area;
         post::PostTextFile(
             text, s, [&o](std::string_view l) { o.screen += std::string(l) + "\n"; },
             msgbase::OpenMessageArea,
             [&o](std::string_view l) { o.error += std::string(l) + "\n"; });
         platform::SetSleepForTesting(nullptr);
         EXPECT_EQ(pauses, msgbase::kRetryCount - 1);
         EXPECT_TRUE(holder.Release());
         return o;
       },
       "Error saving message", "kivopost: error 33 (locked by another program)"},
      {"text file held deny-write past its attempts",
       [](const std::string& dir, const std::string& text, std::string* file) {
         // The first post makes the board; then another program holds its text
         // file as a writer of the board does.
         const std::string root = dir + "/ezy";
         kivo_test::MakeDir(root);
         kivo_test::MakeDir(root + "/AREA1");
         EXPECT_EQ(RunKivopost("E0001" + root, text).screen, "Message Saved\n");
         *file = root + "/AREA1/MSGT001.BBS";
         platform::File held;
         kivo_test::HolderProcess holder(
             [&] { return held.Open(*file, platform::kOpenReadWriteDenyWrite).ok(); },
             [&] { held.Close(); });
         EXPECT_TRUE(holder.Holds());
         platform::SetSleepForTesting([](unsigned) {});
         Outcome o;
         post::PostSettings s;
         s.area = "E0001" + root;
         post::PostTextFile(
             text, s, [&o](std::string_view l) { o.screen += std::string(l) + "\n"; },
             msgbase::OpenMessageArea,
             [&o](std::string_view l) { o.error += std::string(l) + "\n"; });
         platform::SetSleepForTesting(nullptr);
         EXPECT_TRUE(holder.Release());
         return o;
       },
       "Error saving message", "kivopost: error 33 (locked by another program)"},
      {"full disk",
       [](const std::string& dir, const std::string& text, std::string* file) {
         const std::string area = dir + "/full";
         MakeJamArea(area);
         *file = area + ".jdt";
         return RunKivopost("J" + area, text, 2048);
       },
       "Error saving message", "kivopost: error 101 (disk write error)"},
      {"read-only file",
       [](const std::string& dir, const std::string& text, std::string* file) {
         const std::string area = dir + "/readonly";
         MakeJamArea(area);
         *file = area + ".jhr";
         EXPECT_EQ(::chmod(file->c_str(), 0444), 0);
         // Root writes a read-only file all the same: post as an ordinary user.
         if (::geteuid() == 0) {
           EXPECT_EQ(::chmod(dir.c_str(), 0777), 0);
           EXPECT_EQ(::chmod(text.c_str(), 0644), 0);
           return RunKivopost("J" + area, text, -1, "nobody");
         }
         return RunKivopost("J" + area, text);
       },
       "Unable to open msg base: J", "kivopost: error 5 (access denied)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kivo_test::TempDir tmp;
    ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);
    const std::string text = tmp.Sub("report.txt");
    kivo_test::WriteString(text, "A line\r\n" + std::string(3000, 'x') + "\r\n");
    std::string file;
    const Outcome o = c.run(tmp.path(), text, &file);
    EXPECT_EQ(o.screen.rfind(c.screen, 0), 0u) << o.screen;
    EXPECT_EQ(o.error, std::string(c.error) + ": " + file + "\n");
  }
}

}  // namespace
