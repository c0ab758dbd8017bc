#pragma once
// The scanner's source: a file or text in memory, read as a stream of lines.
//
// The lines follow the DOS line rules (dos_lines.h), every line end
// delivered as one LF, the last line's too when the input has none.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dos_lines.h"

namespace korvelin {

class ScannerInput {
public:
    // Opens a file for reading; false (and nothing attached) when it cannot
    // be opened or is a directory.
    bool OpenFile(const char* fileName);
    void OpenText(std::string_view text);
    void Close();

    // Copies up to max characters of the stream to dest and returns how many;
    // 0 once the input is exhausted. Throws EInOutError when reading the file
    // fails.
    std::size_t Read(char* dest, std::size_t max);

    // Line ends delivered since the input was opened.
    std::uint32_t LinesDelivered() const { return lines_; }
    // Whether a Ctrl-Z ended the input with more than blanks and line ends
    // after it (a Ctrl-Z at the end is how old DOS files end). Kept after
    // Close, until the next input is opened.
    bool EndedEarlyAtCtrlZ() const { return earlyCtrlZ_; }

private:
    // Reads at most max characters of the file into into, which becomes the
    // window; false at its end.
    bool Fill(char* into, std::size_t max);
    // After a Ctrl-Z: whether anything but blanks and line ends follows it.
    bool MoreTextFollows();

    bool open_ = false;
    bool exhausted_ = false;  // physical end or Ctrl-Z seen
    bool fromFile_ = false;   // fd_ is open; otherwise the text is in memory
    DosLineSplitter splitter_;
    int fd_ = 0;
    std::uint32_t lines_ = 0;
    bool earlyCtrlZ_ = false;
    // The window of characters not yet delivered: the text in memory, or
    // what the last read of the file put into the caller's buffer.
    const char* cur_ = nullptr;
    const char* end_ = nullptr;
};

}  // namespace korvelin
