// How kivoread's texts reach its output. Stored texts are code page 437; they
// go out as UTF-8 (control characters as their screen glyphs) on a terminal,
// and on a pipe or file when the locale's character set is UTF-8; as the
// stored bytes with --raw; otherwise as code page 437 with control characters
// shown as "." so that no ESC or BEL reaches the output.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "reader/body_charset.h"

namespace reader {

enum class OutputForm { kUtf8, kCp437, kRaw };

// A stored code page 437 text in the output's form.
std::string ShownText(std::string_view stored, OutputForm form);

// The form a message body is shown in, given the form of the output and the
// body's character set (its CHRS line): the one place that decides how a body
// is shown, and the show's sender, recipient and subject with it. A body that
// is not code page 437 is shown as UTF-8 on every output but --raw.
OutputForm BodyForm(OutputForm output, BodyCharset charset);

// The character set the control lines (without their ^A) name.
BodyCharset CharsetOfControlLines(const std::vector<std::string>& control_lines);

// One line of a body in the form BodyForm chose: a code page 437 body as
// ShownText gives it, a UTF-8 or Latin-1 body as UTF-8 (BodyLineAsUtf8), and
// with kRaw the stored bytes.
std::string ShownBodyLine(std::string_view stored, BodyCharset charset, OutputForm form);

// Folds a code page 437 text for comparing without regard to case: ASCII
// letters and the accented letters that have both cases in code page 437.
std::string FoldCase(std::string_view cp437);

}  // namespace reader

namespace reader {

// A text from the command line in code page 437, for comparing with stored
// texts: converted from UTF-8 when the output is UTF-8 (the locale's set);
// taken as it is otherwise. Characters code page 437 lacks become "?".
std::string SearchText(std::string_view typed, OutputForm form);

}  // namespace reader
