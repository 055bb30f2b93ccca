// Posting one text file as one message: every line becomes a message line except
// the % command lines; the header follows from the settings once the text is in,
// in a fixed order, the two addresses last (a format may add control lines to the
// text when it gets them). The outcome is one screen line.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "msgbase/area/area_factory.h"
#include "post/post_settings.h"

namespace post {

inline constexpr const char kNoTextFile[] = "Unable to open msg text file: ";
inline constexpr const char kNoMsgBase[] = "Unable to open msg base: ";
inline constexpr const char kSaved[] = "Message Saved";
inline constexpr const char kSaveError[] = "Error saving message";
inline constexpr const char kErased[] = " erased";

// How the area is opened: OpenMessageArea, or a stand-in in tests.
using AreaOpener = std::function<bool(std::string_view, msgbase::MsgBaseRef&)>;

// Every "_" becomes a space.
std::string UnderscoresToSpaces(std::string_view text);

// Posts the file named name into settings.area. Command lines change settings,
// and so does the underscore rule for the names and subject; both changes stay
// for the files that follow. With erase after posting set, the file is deleted
// afterwards whatever happened. Each failure also gives errors one line (for
// standard error) beside its screen line: "kivopost: " and ErrorLine's text.
void PostTextFile(const std::string& name, PostSettings& settings, const LineOut& out,
                  const AreaOpener& open_area = msgbase::OpenMessageArea,
                  const LineOut& errors = {});

// "kivopost: error 5 (access denied): /var/spool/ftn/jam/local.jhr".
std::string ErrorLine(const msgbase::Status& status);

}  // namespace post
