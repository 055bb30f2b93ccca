// The text reader over a file of any bytes: lines of at most 255 characters, and
// the reader always comes to the end.
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "msgbase/shared_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char name[] = "/tmp/kivo-fuzz-text-XXXXXX";
  int fd = ::mkstemp(name);
  if (fd < 0) std::abort();
  if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  ::close(fd);
  std::unique_ptr<msgbase::TextReader> r = msgbase::NewTextReader();
  if (r && msgbase::OpenTextReader(*r, name)) {
    size_t total = 0;
    std::string line = msgbase::ReadTextLine(*r);
    while (msgbase::TextLineReady(*r)) {
      if (line.size() > 255) std::abort();
      total += line.size();
      if (total > size) std::abort();  // never more characters than the file holds
      line = msgbase::ReadTextLine(*r);
    }
    msgbase::CloseTextReader(*r);
  }
  msgbase::FreeTextReader(r);
  ::unlink(name);
  return 0;
}
