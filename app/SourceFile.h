#pragma once
// The opened source file, read once: the input view and the formatting see
// the same bytes, however the file changes on disk meanwhile.
#include <functional>
#include <string>
#include <string_view>

namespace korvelin::app {

// The whole file. progress runs after every chunk read and may throw to end
// the reading there. EInOutError "Cannot open file <name>: <reason>" or
// "Cannot read file <name>: <reason>"; a UTF-16 file is refused with
// "Cannot format <name>: it is UTF-16 text; Korvelin reads 8-bit and UTF-8
// text only".
std::string ReadSourceFile(const std::string& fileName, const std::function<void()>& progress = {});

// Where the formatting stops before the end of the text, which it then does
// not hold whole: "a NUL character at byte N", or "a Ctrl-Z character at byte
// N" when anything but blanks and line ends follows the Ctrl-Z (an old DOS
// file ends with one). Empty when the formatting reads it all.
std::string EarlyEnd(std::string_view bytes);

// The line end of the source's first line: CR LF, CR or LF (also for a text
// without any line end).
std::string_view SourceLineEnd(std::string_view bytes);

}  // namespace korvelin::app
