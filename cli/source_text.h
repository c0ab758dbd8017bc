#pragma once
// A source file read whole, and what can be told of it before formatting:
// its line ends, text the engine would not read, UTF-16.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvelin::cli {

// What is not a regular file (a pipe, a device) is read up to this, then
// refused: a larger text is more than the program is made to hold.
inline constexpr std::size_t kMaxUnsizedInput = std::size_t(1) << 30;

// Opens name (relative to dir) for reading, with flags added, without
// waiting for a FIFO's writer (O_NONBLOCK, which ReadOpenFile clears for
// what is not a regular file); -1 with errno set on failure.
int OpenForReading(int dir, const std::string& name, int flags = 0);

// Reads all of fd into text, whose room is reused; false with reason set
// ("cannot read: ...") on failure. openedHere: fd is OpenForReading's.
bool ReadOpenFile(int fd, std::string& text, std::string& reason, bool openedHere = true);

// Reads the named file ("-": standard input) whole into text, whose room
// is reused. On failure returns false and sets reason to the system's
// reason ("cannot open: ...").
bool ReadWholeFile(const std::string& name, std::string& text, std::string& reason);

// True when the text's first line ends with CR LF.
bool FirstLineEndsWithCrLf(std::string_view text);

// Why the text is not Pascal source the engine can read ("" when it is):
// UTF-16 text is refused before formatting.
std::string RefusedEncoding(std::string_view text);

// Where the engine's reading would stop before the end of the text: at a
// NUL, or at a Ctrl-Z that more than blanks and line ends follow (a Ctrl-Z
// at the end is how old DOS files end). "" when it reads all of it.
std::string EarlyEnd(std::string_view text);

// Why a run over the named source is refused when its input ended inside a
// text block that opened on the given line.
std::string UnclosedTextBlock(const std::string& name, std::uint32_t line);

}  // namespace korvelin::cli
