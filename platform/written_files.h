// What a run wrote and has not yet forced to disk. Every File that writes,
// truncates or creates notes its path here; a File whose Commit succeeds takes
// its path off again. Before a program reports its work done for good (kivopost
// before it exits) it calls FlushWrittenFiles once: each file still listed is
// opened again and flushed (fdatasync), then each directory a listed or
// committed file lives in, so that names made in the run are on disk too. Once
// per run, not per message: the cost of a flush is paid once for each file.
//
// Reopening each file was chosen over syncfs: syncfs would also flush whatever
// every other program on that file system has written (a tosser's whole spool),
// and it reports no error of a particular file on older kernels.
#pragma once
#include <string>

#include "platform/io_status.h"

namespace platform {

void NoteWritten(const std::string& path);
void NoteFlushed(const std::string& path);
// A name made by a rename (path is the new name, native form): its directory
// must reach the disk.
void NoteNameMade(const std::string& path);
// Flushes every listed file and directory and empties the lists. A file that no
// longer exists is skipped (another program removed it). The first failure is
// returned, and its path put in *failed_path when that is given; the rest are
// still flushed.
IoStatus FlushWrittenFiles(std::string* failed_path = nullptr);

}  // namespace platform
