// The file set of a Hudson base in one directory: the names the format gives its
// files, the consistency check made before a base is opened, and the creation of
// an empty base. Names are created in lower case (the case the other Linux
// programs of this format look for) and found in any case.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace msgbase::hudson {

inline constexpr const char kInfoName[] = "msginfo.bbs";
inline constexpr const char kHeaderName[] = "msghdr.bbs";
inline constexpr const char kTextName[] = "msgtxt.bbs";
inline constexpr const char kIndexName[] = "msgidx.bbs";
inline constexpr const char kToIndexName[] = "msgtoidx.bbs";
inline constexpr const char kEchoMailName[] = "echomail.bbs";
inline constexpr const char kNetMailName[] = "netmail.bbs";
inline constexpr const char kLastReadName[] = "lastread.bbs";

// directory (ending in a separator, or empty for the current one) + name.
std::string HudsonFileName(std::string_view directory, std::string_view name);

// 0: the five files are there and their sizes agree; 1: none of them exists;
// 2: some are missing, msginfo.bbs is not 406 bytes, or msghdr.bbs, msgidx.bbs and
// msgtoidx.bbs do not hold the same number of whole records.
int CheckHudsonFiles(std::string_view directory);

// True while the directory looks like a base that another program is creating
// right now: msghdr.bbs, msgtxt.bbs, msgidx.bbs and msgtoidx.bbs are missing or
// empty, and then (looked at after them) msginfo.bbs is missing. Nothing can have
// been posted into such a base, because posting needs msginfo.bbs.
bool HudsonBaseBeingCreated(std::string_view directory);

// Creates an empty base: the directory and its missing parents, then msgidx.bbs,
// msgtoidx.bbs, msghdr.bbs and msgtxt.bbs each only where it is missing, and last
// msginfo.bbs with its first record (lowest number 1, the rest 0), written under a
// temporary name and renamed into place so that it never exists half written.
// A file that another program created meanwhile is kept as it is, never emptied.
// Result: 0, 1 when the directory cannot be made, else the DOS error.
uint16_t CreateHudsonFiles(std::string_view directory);

}  // namespace msgbase::hudson
