// The messages the benchmarks post: report texts of a given size, as text files
// for kivopost and as the bodies of a packet for a tosser, so that both sides
// store the same characters.
#pragma once
#include <cstddef>
#include <string>

namespace kivo_bench {

// A report of exactly `bytes` bytes (at least 64): lines of statistics ended by
// CR LF, the first naming the message number so that no two are the same.
std::string ReportText(size_t bytes, unsigned number);

// The characters a message base receives for a text file: its lines, each ended
// by one CR (the line feeds are gone).
std::string AsMessageText(const std::string& file_text);

// Writes `count` text files "rNNNNN.txt" of `bytes` bytes each into dir.
bool WriteReportFiles(const std::string& dir, unsigned count, size_t bytes);

// Writes the whole of bytes to path (created or emptied). False on any failure.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace kivo_bench
