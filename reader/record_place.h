// Where the loaded message lies in the area's files, and whether its record
// passes the checks a reader can make on it, for reporting damaged records met
// while listing or showing.
#pragma once
#include <string>

#include "msgbase/msg_base.h"
#include "reader/stored_facts.h"

namespace reader {

// "<file> offset <n>" of the loaded message's header record.
std::string RecordPlace(msgbase::MsgBase& base, Format format);

// What is wrong with the loaded record; empty when it passes. date_valid tells
// whether its stored date is a date.
std::string RecordProblem(msgbase::MsgBase& base, Format format, bool date_valid);

}  // namespace reader
