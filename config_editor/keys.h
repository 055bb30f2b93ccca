// How the editor reads its keys. A cursor key arrives as a zero character and
// its scan code, and the editor acts on the scan code as a character: "H" is
// up, "P" down, "K" left and "M" right. Typing those capital letters therefore
// does what the cursor keys do.
#pragma once
#include <cstdint>

#include "platform/screen.h"

namespace editor {

constexpr uint8_t kUp = 'H';
constexpr uint8_t kDown = 'P';
constexpr uint8_t kLeft = 'K';
constexpr uint8_t kRight = 'M';
constexpr uint8_t kEnter = platform::kKeyEnter;
constexpr uint8_t kEscape = platform::kKeyEscape;

// The character a key acts as in the menus and pages: the character itself,
// or the scan code of an extended key.
inline uint8_t CommandOf(platform::Key key) { return key.ch != 0 ? key.ch : key.scan; }

// Reads one key and gives the character it acts as. false when no key can come
// any more (the caller then leaves as on Escape).
inline bool ReadCommand(platform::Keyboard& keyboard, uint8_t* command) {
  bool ok = true;
  platform::Key key = keyboard.ReadKey(&ok);
  if (!ok) return false;
  *command = CommandOf(key);
  return true;
}

}  // namespace editor
