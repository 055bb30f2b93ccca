// The serial numbers of MSGID lines. A serial must not repeat on one node for
// years, also when several kivopost runs post at the same moment. The last
// serial given is kept in a state file, $XDG_STATE_HOME/kivo/msgid (by default
// ~/.local/state/kivo/msgid), as eight hex digits and a line end; it is created
// 0600 and read and rewritten under an exclusive lock on its first byte, taken
// through the open file description, so concurrent runs take turns.
//
// The next serial is the larger of the last one plus 1 and the current time in
// seconds since 1970: serials keep increasing when the state file is lost or
// copied back from an old backup, as long as a node posts fewer than one message
// a second on average. Without a usable state file the time alone (and plus 1
// for each further message of the run) is the serial, with a note on stderr.
#pragma once
#include <cstdint>
#include <string>

namespace post {

// The state file's path, or empty when neither XDG_STATE_HOME (absolute) nor
// HOME is set.
std::string MsgidStatePath();

// Takes the next serial from the state file at path, creating the file and its
// missing directories (the last two levels) when needed. floor: the time-based
// least serial. False when the file cannot be created, read, locked or written;
// *serial is then unchanged and the file as it was.
bool NextSerialFromStateFile(const std::string& path, uint32_t floor, uint32_t* serial);

// The serial of the next message: from the state file, or time-based.
uint32_t NextMsgidSerial();

}  // namespace post
