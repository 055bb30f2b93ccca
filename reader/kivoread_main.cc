// kivoread: lists the messages of an area, shows one, or checks the area.
// Output on a terminal that is longer than the screen goes through $PAGER
// (less -R when it is unset); a failed write of the output ends with exit 4.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/environment.h"
#include "platform/terminal_output.h"
#include "reader/reader_run.h"

namespace {

// The output, written in blocks; the first failed write is kept and later
// output dropped. On a terminal with paging allowed, everything is held until
// the end, when its length decides whether the pager shows it.
class OutputSink {
 public:
  explicit OutputSink(bool hold) : hold_(hold) {}
  void Line(std::string_view line) {
    if (error_ != 0) return;
    buffer_.append(line);
    buffer_ += '\n';
    for (char c : line) lines_ += c == '\n' ? 1 : 0;
    ++lines_;
    if (!hold_ && buffer_.size() >= 65536) Flush(1);
  }
  void Flush(int fd) {
    if (error_ == 0 && !buffer_.empty()) error_ = platform::WriteAll(fd, buffer_).code();
    buffer_.clear();
  }
  size_t lines() const { return lines_; }
  uint16_t error() const { return error_; }

 private:
  bool hold_;
  std::string buffer_;
  size_t lines_ = 0;
  uint16_t error_ = 0;
};

bool HasArg(const std::vector<std::string>& args, const char* arg) {
  for (const std::string& a : args) {
    if (a == arg) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  reader::ReaderSettings settings;
  int rows = 0;
  const bool terminal = platform::TerminalSize(1, &settings.width, &rows);
  if (!terminal) settings.width = 80;
  if (settings.width < 80) settings.width = 80;
  settings.form = terminal || platform::LocaleIsUtf8() ? reader::OutputForm::kUtf8
                                                       : reader::OutputForm::kCp437;
  settings.paging = terminal && rows > 0 && !HasArg(args, "--no-pager");

  OutputSink out(settings.paging);
  std::string err_text;
  int code = reader::RunReader(
      args, settings, [&out](std::string_view line) { out.Line(line); },
      [&err_text](std::string_view line) {
        err_text.append(line);
        err_text += '\n';
      });
  if (settings.paging && out.lines() >= static_cast<size_t>(rows)) {
    std::string pager;
    if (!platform::GetEnvironment("PAGER", &pager) || pager.empty()) pager = "less -R";
    platform::Pager p;
    if (pager != "cat" && p.Start(pager)) {
      out.Flush(p.fd());  // a pager quit early is no failure of the output
      p.Finish();
      (void)platform::WriteAll(2, err_text);
      return code;
    }
  }
  out.Flush(1);
  (void)platform::WriteAll(2, err_text);
  if (out.error() != 0) {
    std::string message = std::string("kivoread: the output could not be written: ") +
                          platform::DosErrorText(out.error()) + " (error " +
                          std::to_string(out.error()) + ")\n";
    (void)platform::WriteAll(2, message);
    return reader::kExitOutput;
  }
  return code;
}
