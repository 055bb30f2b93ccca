// Values by PID, for the sessions open while binkd's log is read: open
// addressing over a power-of-two number of slots, so that a lookup is a
// multiplication and a compare or two, and an entry costs no allocation of its
// own. An entry that goes shifts those after it back (no tombstones), so the
// runs stay short however many sessions come and go. The table grows to the
// most entries it held at once and no further: memory follows the sessions
// open together, not the log's size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace binkd {

template <class T>
class PidTable {
 public:
  // pid's value, or null. PID 0 is never a key.
  T* Find(uint32_t pid) {
    if (count_ == 0) return nullptr;
    for (size_t i = Home(pid);; i = (i + 1) & Mask()) {
      if (slots_[i].pid == pid) return &slots_[i].value;
      if (slots_[i].pid == 0) return nullptr;
    }
  }

  // A value of T{} for pid, which has none yet. Pointers that Find and Add
  // gave before are no longer valid.
  T* Add(uint32_t pid) {
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    size_t i = Home(pid);
    while (slots_[i].pid != 0) i = (i + 1) & Mask();
    slots_[i].pid = pid;
    ++count_;
    return &slots_[i].value;
  }

  // Removes pid's value, if it has one. Pointers that Find and Add gave
  // before are no longer valid.
  void Remove(uint32_t pid) {
    if (count_ == 0) return;
    size_t hole = Home(pid);
    while (slots_[hole].pid != pid) {
      if (slots_[hole].pid == 0) return;
      hole = (hole + 1) & Mask();
    }
    // An entry further on moves into the hole when the hole lies on its way
    // from its home slot: it is as far from its home as from the hole, or further.
    for (size_t j = (hole + 1) & Mask(); slots_[j].pid != 0; j = (j + 1) & Mask()) {
      if (((j - Home(slots_[j].pid)) & Mask()) >= ((j - hole) & Mask())) {
        slots_[hole] = std::move(slots_[j]);
        hole = j;
      }
    }
    slots_[hole] = Slot{};
    --count_;
  }

  // f(pid, value) for every entry, in no particular order.
  template <class F>
  void ForEach(F f) {
    for (Slot& s : slots_) {
      if (s.pid != 0) f(s.pid, s.value);
    }
  }

  void Clear() {
    slots_.clear();
    count_ = 0;
    bits_ = 0;
  }

  size_t size() const { return count_; }

 private:
  struct Slot {
    uint32_t pid = 0;  // 0: empty
    T value{};
  };

  size_t Mask() const { return slots_.size() - 1; }
  // The top bits of the PID times 2^32 / phi: neighbouring PIDs spread apart.
  size_t Home(uint32_t pid) const { return static_cast<uint32_t>(pid * 2654435769u) >> (32 - bits_); }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    bits_ = bits_ == 0 ? 4 : bits_ + 1;
    slots_ = std::vector<Slot>(size_t{1} << bits_);
    count_ = 0;
    for (Slot& s : old) {
      if (s.pid != 0) *Add(s.pid) = std::move(s.value);
    }
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
  unsigned bits_ = 0;  // slots_ holds 2^bits_ slots
};

}  // namespace binkd
