// Writes seed inputs for the message base fuzz targets: real areas of each format
// with a few messages posted by this system, cut into the pieces the targets
// expect (the files of the area in their order, joined by "KIVO|").
//   make_seeds CORPUS_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "msgbase/area/area_factory.h"
#include "platform/clock.h"
#include "tests/fuzz/area_walk.h"

namespace {

// One target's seeds: area_id is the identifier the area is opened with, and files are paths
// relative to the temporary directory. Their order is the order of the pieces in the seed, so it
// must match the order in which the target splits its input.
struct Seed {
  std::string target;
  std::string area_id;  // with %DIR%
  std::vector<std::string> files;
};

// Opens and closes the area anew for each message, so each one after the first is added to an area
// that already holds mail. A failed open ends the run for this area; a failed save is only
// reported, and the next message is still tried.
void Post(const std::string& id, int count, int kind) {
  for (int i = 0; i < count; ++i) {
    msgbase::MsgBaseRef ref;
    if (!msgbase::OpenMessageArea(id, ref)) {
      std::fprintf(stderr, "cannot open %s\n", id.c_str());
      return;
    }
    ref->BeginNewMessage();
    ref->AppendControlLine("\x01MSGID: 2:201/3 1234abcd");
    ref->AppendLine("Line one of message " + std::to_string(i));
    ref->AppendLine(std::string(120, 'w') + " wrapped words here");
    ref->AppendLine("");
    ref->AppendLine("--- end");
    ref->SetMailKind(static_cast<uint8_t>(kind));
    ref->PutFromName("Kivo");
    // Messages 0 and 2 go to All as public mail, 1 and 3 to Sysop as private mail, so a seed of
    // four holds both sorts.
    ref->PutToName(i % 2 ? "Sysop" : "All");
    ref->PutSubject("Daily statistics");
    ref->PutPrivateFlag(i % 2 == 1);
    ref->PutDateText("12-22-26");
    ref->PutTimeText("10:30:00");
    ref->PutLocalFlag(true);
    ref->PutEchoFlag(kind == 1);
    ref->PutOrigAddr(msgbase::NetAddress{2, 201, 3, 1});
    ref->PutDestAddr(msgbase::NetAddress{1, 100, 0, 2});
    if (ref->SaveMessage() != 0) std::fprintf(stderr, "save failed in %s\n", id.c_str());
    msgbase::CloseMessageArea(ref);
  }
}

// A file that can't be opened gives an empty string, so an area that lacks one of the listed files
// still yields a piece for it and the later pieces keep their places.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds CORPUS_DIR\n");
    return 2;
  }
  // With the clock fixed, time stamps taken from it don't change from one run to the next.
  platform::SetClockForTesting([] { return platform::MakeDateTime(2026, 12, 22, 10, 30, 0); });
  const std::vector<Seed> seeds = {
      {"hudson_area", "H001%DIR%/",
       {"msginfo.bbs", "msgidx.bbs", "msghdr.bbs", "msgtxt.bbs", "msgtoidx.bbs", "lastread.bbs"}},
      {"jam_area", "J%DIR%/area", {"area.jhr", "area.jdt", "area.jdx", "area.jlr"}},
      {"squish_area", "S%DIR%/area", {"area.sqd", "area.sqi", "area.sql"}},
      {"fido_area", "F%DIR%/", {"2.msg", "3.msg", "4.msg", "5.msg", "lastread"}},
      {"ezycom_area", "E0001%DIR%/",
       {"AREA1/MSGH001.BBS", "AREA1/MSGT001.BBS", "MSGFAST.BBS", "MSGEXPRT.BBS", "MSGCOUNT.BBS"}},
  };
  for (const Seed& s : seeds) {
    for (int kind = 0; kind < 3; ++kind) {
      char tmpl[] = "/tmp/kivo-seed-XXXXXX";
      std::string dir = ::mkdtemp(tmpl);
      std::string id = s.area_id;
      // The 5 is the length of "%DIR%". For JAM, "J%DIR%/area" becomes "J", the temporary
      // directory and "/area".
      id.replace(id.find("%DIR%"), 5, dir);
      // An Ezycom board does not open when its group directory is missing, so AREA1 has to be
      // there before the first post.
      if (s.target == "ezycom_area") std::filesystem::create_directories(dir + "/AREA1");
      if (s.target == "squish_area" || s.target == "jam_area") {
        msgbase::MsgBaseRef ref;
        if (msgbase::MakeMessageBase(id, ref)) ref->CreateArea(0, 0);
      }
      Post(id, 4, kind);
      std::string joined;
      for (size_t i = 0; i < s.files.size(); ++i) {
        // The separator stands between pieces only: the six Hudson files are joined by five of
        // them.
        if (i) joined += "KIVO|";
        joined += Slurp(std::filesystem::path(dir) / s.files[i]);
      }
      std::filesystem::path out = std::filesystem::path(argv[1]) / s.target /
                                  ("seed-kind" + std::to_string(kind));
      std::filesystem::create_directories(out.parent_path());
      std::ofstream(out, std::ios::binary) << joined;
      std::filesystem::remove_all(dir);
      std::printf("%s: %zu bytes\n", out.c_str(), joined.size());
    }
  }
  return 0;
}
