// BufferedFile: a random-access byte file seen through one write-back window
// held in memory. The *.msg writer sets header fields one at a time at fixed
// offsets and appends the text byte by byte; the reader takes single words and
// blocks of text. The window turns these into few large reads and writes.
//
// The window holds `filled` bytes standing for the file offsets window_start
// .. window_start + filled - 1. The end mark is where the file's known content
// ends (the length when opened, raised by every write-back): bytes at or past it
// are new, so writing there extends the window without reading first, and
// reading stops there. Moving the window writes it back first when it holds
// unwritten bytes; a write-back that fails on the way is remembered, and
// CloseFile then fails, so an incomplete file is never taken for a whole one.
//
// Nothing throws. The DOS error of the failing step is in LastFileError()
// (FileStatusKeeper), and in that of the keeper it forwards to.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "msgbase/file_status.h"
#include "msgbase/shared_file.h"

namespace msgbase {

class BufferedFile : public FileStatusKeeper {
 public:
  // Allocates the window with std::nothrow; ok() tells whether that worked.
  explicit BufferedFile(uint16_t window_size);
  // Release: closes the file when open (writing the window back) and frees the window.
  virtual ~BufferedFile();
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  bool ok() const { return window_ != nullptr; }
  bool is_open() const { return open_; }

  // Opens name with the DOS open mode (0x42 read and write, deny none), creating
  // it empty first when it does not exist. A file already open is closed first;
  // when that fails, nothing is opened.
  virtual bool OpenFile(std::string_view name, uint8_t mode);
  // Writes back the window when it holds unwritten bytes and closes the file.
  // False when that write-back, an earlier one since the open, or the close
  // failed; the descriptor is closed in every case.
  virtual bool CloseFile();
  // Writes back the window and forces the file's contents to disk (fdatasync).
  bool Commit();
  // Reads up to count bytes from the position; *got tells how many came (fewer
  // at the end of the content). The position advances by *got.
  virtual bool ReadBytes(void* destination, uint16_t count, uint16_t* got);
  // Writes count bytes at the position and advances it.
  virtual bool WriteBytes(const void* source, uint16_t count);
  // Moves the position; moving the window out writes it back first.
  virtual bool SeekTo(uint32_t position);
  // Writes the window's filled bytes at window start.
  virtual bool FlushWindow();
  // Reads the window from the file at window start (writing it back first).
  virtual bool FillWindow();
  // The size of the file on disk (not counting bytes still in the window).
  virtual uint32_t FileLength();
  virtual uint32_t CurrentPos();

  // Opens an existing file only: a missing one gives false, nothing is created.
  bool OpenExisting(std::string_view name, uint8_t mode);
  // Closes the descriptor and forgets the window without writing it back: for
  // a file that is about to be deleted.
  void Discard();
  // The path as opened (after case resolution).
  const std::string& path() const { return file_.handle.path(); }

 private:
  void StartOpen();
  uint64_t WindowEnd() const { return static_cast<uint64_t>(window_start_) + filled_; }

  SharedFile file_;
  std::unique_ptr<uint8_t[]> window_;
  uint32_t window_start_ = 0;
  uint32_t window_size_;
  uint32_t filled_ = 0;
  uint32_t end_mark_ = 0;
  bool dirty_ = false;
  bool open_ = false;
  bool write_back_failed_ = false;
  uint32_t position_ = 0;
};

}  // namespace msgbase
