// The boards of a Hudson or Ezycom base that hold messages, with their counts:
// what "kivoread H<dir>/" and "kivoread E<root>/" list.
#pragma once
#include <string>

#include "reader/reader_output.h"
#include "reader/stored_facts.h"

namespace reader {

using TextOut = std::function<void(const std::string&)>;

// Hudson: the board counts of msginfo.bbs. Ezycom: the messages not deleted of
// every board whose header file is there. Returns kivoread's exit code.
int ListBoards(const std::string& area_id, Format format, const TextOut& out, const TextOut& err);

}  // namespace reader
