// Helpers of the JAM tests: a fixed clock, no waiting between lock attempts, a
// working directory for the spill file, making and opening areas, posting in
// the order the posting tool uses, and running code in a child process under
// a file-size limit.
#pragma once
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "msgbase/jam/jam_base.h"
#include "msgbase/net_address.h"

namespace jam_test {

// Sets the test clock (and no pause between lock attempts) for the object's life.
class TestClock {
 public:
  TestClock(int year, int month, int day, int hour, int minute, int second);
  ~TestClock();
};

// Makes `dir` the current directory for the object's life.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir);
  ~ScopedCwd();

 private:
  std::string old_;
};

// A fresh JamBase for the area at base (no files touched).
std::unique_ptr<msgbase::JamBase> MakeJam(const std::string& base);
// CreateArea when the area is missing, then OpenArea; fails the test otherwise.
std::unique_ptr<msgbase::JamBase> OpenJam(const std::string& base);

struct PostSpec {
  std::vector<std::string> lines;  // lines starting with ^A go to AppendControlLine
  std::string unterminated;        // appended with AppendText after the lines
  uint8_t kind = 0;
  std::string from = "Kivo";
  std::string to = "All";
  std::string subject = "Statistics";
  bool is_private = false;
  std::string date = "03-07-95";
  std::string time = "09:05:02";
  msgbase::NetAddress orig;
  msgbase::NetAddress dest;
};

// A message of these lines, everything else default.
PostSpec WithLines(std::vector<std::string> lines);

// Builds and saves one message in the posting tool's order; the result of SaveMessage.
uint16_t Post(msgbase::MsgBase& base, const PostSpec& spec);

// The bytes of the four files of an area, to tell whether anything changed.
std::vector<std::vector<uint8_t>> AreaFiles(const std::string& base);

}  // namespace jam_test
