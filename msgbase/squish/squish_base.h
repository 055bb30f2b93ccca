// SquishBase: a Squish message area (area.sqd, area.sqi, area.sql).
//
// Lock protocol. Writers are kept apart by a byte-range lock on the first byte
// of the data file (offset 0, length 1), taken with up to 150 attempts 100 ms
// apart. Under the lock the base header and the whole index are read again and
// the list of free frames is forgotten (it is rebuilt from the free chain at the
// first frame placement). Before the lock is released the index file is brought
// to the in-memory index (exactly message-count records) and then the base
// header is written back at offset 0; only then is the byte unlocked. The files
// are opened deny-none; readers need no lock.
//
// Writing order of one message, so that a failure at any step leaves the area
// as consistent as it was: the new frame's bytes first (a fresh frame at the
// end of the file, or the room of a reused free frame before its header), then
// the reused frame is taken out of the free chain and its header written, and
// the link from the old last message frame comes last. Only then do the base
// header and the index in memory count the message. A frame whose link could
// not be written is left on no chain and is never counted. A link behind the
// base header's last frame to a whole message frame that links back and ends
// the chain is what a writer killed before its release left: the next save
// takes it back (that frame is then on no chain) instead of refusing the area.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "msgbase/msg_base.h"
#include "msgbase/shared_file.h"
#include "msgbase/squish/squish_records.h"

namespace msgbase {

// Result and status codes of SquishBase besides 0 and DOS error numbers.
constexpr uint16_t kSquishErrLock = 5;            // the update lock could not be had
constexpr uint16_t kSquishErrNoIndexFile = 100;   // OpenArea: the index file did not open
constexpr uint16_t kSquishErrAreaOpen = 176;      // CreateArea on an area this object has open
constexpr uint16_t kSquishErrIndexSeek = 300;     // the index file could not be positioned or cut
constexpr uint16_t kSquishErrNoIndex = 999;       // the in-memory index is missing
constexpr uint16_t kSquishErrHeaderLength = 1001; // base header or frame header size unusable
// The area's files contradict each other (a chain link outside the data file or
// to a frame that does not link back, a wrong frame id, an index shorter than
// the message count): nothing was written.
constexpr uint16_t kSquishErrDamaged = 1003;

class SquishBase : public MsgBase {
 public:
  SquishBase();
  ~SquishBase() override;

  // The area.
  void SetAreaPath(std::string_view path) override;
  uint16_t OpenArea() override;
  uint16_t CloseArea() override;
  uint16_t CreateArea(uint16_t max_messages, uint16_t keep_days) override;
  bool AreaExists() override;
  bool LockArea() override;
  bool UnlockArea() override;

  // Header of the new message.
  void PutDestAddr(const NetAddress& a) override;
  void PutOrigAddr(const NetAddress& a) override;
  void PutFromName(std::string_view s) override;
  void PutToName(std::string_view s) override;
  void PutSubject(std::string_view s) override;
  void PutReplyTo(uint32_t n) override;
  void PutFirstReply(uint32_t n) override;
  void PutDateText(std::string_view s) override;
  void PutTimeText(std::string_view s) override;
  void PutLocalFlag(bool b) override;
  void PutReceivedFlag(bool b) override;
  void PutPrivateFlag(bool b) override;
  void PutCrashFlag(bool b) override;
  void PutKillSentFlag(bool b) override;
  void PutSentFlag(bool b) override;
  void PutFileAttachFlag(bool b) override;
  void PutReceiptReqFlag(bool b) override;
  void PutAuditReqFlag(bool b) override;
  void PutIsReceiptFlag(bool b) override;
  void PutFileReqFlag(bool b) override;
  void PutEchoFlag(bool b) override;
  void SetMailKind(uint8_t kind) override;

  // Text and saving.
  void AppendChar(char c) override;
  uint16_t SaveMessage() override;
  void BeginNewMessage() override;

  // Reading the current message.
  char GetTextChar() override;
  bool TextAtEnd() override;
  std::string GetTextLine(uint16_t max_length) override;
  std::string GetFromName() override;
  std::string GetToName() override;
  std::string GetSubject() override;
  std::string GetDateText() override;
  std::string GetTimeText() override;
  uint32_t GetReplyTo() override;
  uint32_t GetFirstReply() override;
  uint32_t GetMessageNumber() override;
  void GetOrigAddr(NetAddress& a) override;
  void GetDestAddr(NetAddress& a) override;

  bool HasLocalFlag() override;
  bool HasCrashFlag() override;
  bool HasKillSentFlag() override;
  bool HasSentFlag() override;
  bool HasFileAttachFlag() override;
  bool HasReceiptReqFlag() override;
  bool HasAuditReqFlag() override;
  bool HasIsReceiptFlag() override;
  bool HasFileReqFlag() override;
  bool HasReceivedFlag() override;
  bool HasPrivateFlag() override;
  bool HasDeletedFlag() override;
  bool HasEchoFlag() override;

  // The cursor.
  uint32_t GetCurrentPosition() override;
  void SetCurrentPosition(uint32_t position) override;
  void LoadHeader() override;
  void BeginTextRead() override;
  void SeekFrom(uint32_t number) override;
  void SeekForward() override;
  void SeekBackward() override;
  bool SeekSucceeded() override;
  void FindToNameFirst(std::string_view name1, std::string_view name2) override;
  void FindToNameNext() override;
  bool FindToNameSucceeded() override;
  uint32_t GetHighestNumber() override;

  // Maintenance, counts, last-read entries.
  uint16_t GetSubAreaNumber() override;
  uint16_t RewriteHeader() override;
  uint16_t DeleteCurrent() override;
  uint32_t CountMessages() override;
  uint32_t GetLastReadFor(uint32_t user) override;
  void PutLastReadFor(uint32_t user, uint32_t number) override;
  uint32_t GetDisplayNumber() override;
  uint32_t GetTextPosition() override;
  void SetTextPosition(uint32_t position) override;

  // A test seam: every write into the data file asks fault(offset, size) first
  // and fails with its answer when that is not 0. Empty: writes go through.
  using WriteFault = std::function<uint16_t(uint64_t offset, size_t size)>;
  void SetWriteFaultForTesting(WriteFault fault) { write_fault_ = std::move(fault); }

  // For tests and tools: the state of the object.
  const std::string& area_location() const { return location_; }
  uint16_t status() const { return status_; }
  bool locked() const { return locked_; }
  const SquishBaseHeader& base_header() const { return header_; }
  const SquishFrameHeader& frame_header() const { return frame_; }
  const SquishMessageHeader& message_header() const { return message_; }
  uint32_t loaded_frame_offset() const { return loaded_offset_; }
  // Index records in memory that belong to messages (at most the message count).
  uint32_t IndexCount() const;

 private:
  // The frames a deletion reads, checks and writes.
  struct DeletionFrames {
    SquishFrameHeader frame, prev, next, last_free;
    bool append = false;  // the free chain has a last frame to follow
  };
  uint16_t CheckDeletion(uint32_t offset, DeletionFrames* d);
  uint16_t Unchain(uint32_t offset, uint32_t at, DeletionFrames* d);
  uint16_t OntoFreeChain(uint32_t offset, DeletionFrames* d);
  uint16_t CheckChainEnd(uint32_t count, SquishFrameHeader* last);
  uint16_t PlaceInFreeFrame(int reuse, uint8_t* bytes, uint32_t needed, SquishFrameHeader& fresh,
                            uint32_t* offset);
  uint16_t PlaceAtEnd(uint8_t* bytes, uint32_t needed, SquishFrameHeader& fresh, uint32_t* offset);
  uint16_t LinkAndCount(uint32_t count, SquishFrameHeader& last, uint32_t offset, bool at_end,
                        uint32_t needed, const SquishFrameHeader& fresh);
  // The operations themselves; the overrides above settle LastStatus from them.
  uint16_t OpenAreaSteps();
  uint16_t SaveMessageSteps();
  uint16_t RewriteHeaderSteps();
  uint16_t DeleteCurrentSteps();
  struct FreeEntry {
    uint32_t offset = 0;  // 0: empty
    uint32_t room = 0;
  };

  std::string FileName(const char* extension) const;

  // Area, lock and index (squish_base.cc).
  uint16_t ReadBaseHeader();
  uint16_t WriteBaseHeader();
  // Forgets the in-memory index and takes the index file's length; reads the
  // records too when read_records is set, else when something needs them.
  void LoadIndex(bool read_records);
  // Brings the records not yet read into memory; false when they could not be had.
  bool ReadIndexRecords();
  // Index record number `record` (from 0); only records from index_unread_ on.
  SquishIndexRecord& IndexAt(uint32_t record);
  uint16_t SaveIndex();
  bool EnsureIndexRoom(uint32_t records);
  void MarkIndexDirty(uint32_t from);

  // Frames (squish_frames.cc).
  uint16_t ReadFrame(uint32_t offset, SquishFrameHeader* f);
  uint16_t WriteFrame(uint32_t offset, const SquishFrameHeader& f);
  uint16_t WriteAt(uint64_t offset, const void* data, size_t size);
  bool FrameFits(uint32_t offset, const SquishFrameHeader& f) const;
  uint16_t CheckedFrame(uint32_t offset, uint16_t type, SquishFrameHeader* f);
  bool FreeNeighboursLinkBack(uint32_t offset, const SquishFrameHeader& f);
  void BuildFreeList();
  int ChooseFreeFrame(uint32_t needed);
  uint16_t UnlinkFreeFrame(uint32_t offset, const SquishFrameHeader& f);
  uint16_t DeleteByUniqueId(uint32_t unique_id);
  uint16_t DeleteLocked(uint32_t unique_id);
  void NoteFreeFrame(uint32_t offset, uint32_t room);

  // Runs work under the update lock: takes it unless this object holds it
  // already (kSquishErrLock when it cannot be had), and when it took it, releases
  // it afterwards, so that a change counts only once the release has written the
  // index and the base header back (squish_base.cc).
  uint16_t UnderUpdateLock(const std::function<uint16_t()>& work);
  uint16_t RewriteLocked();

  // Saving (squish_post.cc).
  uint16_t SaveLocked();
  void PurgeToMaximum();
  bool TakeBackDeadLink(SquishFrameHeader* last);
  void SetAttribute(uint32_t bit, bool on);

  // Reading (squish_read.cc).
  void ReloadForReading();
  bool CurrentInIndex();

  WriteFault write_fault_;
  std::string location_;
  uint16_t status_ = 0;
  SharedFile data_;
  SharedFile index_file_;
  SquishBaseHeader header_;
  uint16_t header_length_ = kSquishBaseHeaderSize;  // as used for this area
  uint16_t frame_header_size_ = kSquishFrameHeaderSize;
  uint64_t data_size_ = 0;  // size of the data file as last seen under the lock
  bool locked_ = false;
  // A message was appended under the current lock (the base header then counts
  // a record the index must hold).
  bool appended_ = false;
  // The base header or the index could not be read afresh under the lock: the
  // object does not know the area as it stands and must not write.
  uint16_t stale_code_ = 0;
  // What the last UnlockArea could not write back (0 when all went well).
  uint16_t unlock_code_ = 0;

  // The in-memory index. The first index_unread_ records are in the index file
  // and not read yet (a save only appends and never needs them); index_ holds
  // the records from there on, with room for index_capacity_. index_loaded_ is
  // the number of records of the index as a whole (only the first
  // message-count of them belong to messages).
  std::unique_ptr<SquishIndexRecord[]> index_;
  uint32_t index_capacity_ = 0;
  uint32_t index_unread_ = 0;
  uint32_t index_loaded_ = 0;
  // The first record that differs from the index file since it was read.
  uint32_t index_dirty_from_ = 0;

  std::unique_ptr<FreeEntry[]> free_list_;
  bool free_list_built_ = false;
  uint32_t free_list_count_ = 0;

  // The message being built or read.
  SquishFrameHeader frame_;
  SquishMessageHeader message_;
  std::unique_ptr<uint8_t[]> text_;
  uint32_t text_count_ = 0;
  std::string date_text_;
  std::string time_text_;

  // Reading side.
  uint32_t current_ = 0;        // position in the index, 1..message count
  uint32_t loaded_offset_ = 0;  // frame of the loaded message
  uint32_t loaded_unique_id_ = 0;
  uint32_t read_position_ = 1;  // from 1 in the text buffer
  uint32_t text_read_ = 0;      // bytes of control information and text read
  bool text_end_ = false;
  std::string search_name1_, search_name2_;
  uint32_t search_hash1_ = 0, search_hash2_ = 0;
};

}  // namespace msgbase
