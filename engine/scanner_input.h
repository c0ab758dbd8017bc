#pragma once
// The scanner's source: a file or text in memory, read line by line.
//
// A line ends at CR, at LF or at the pair CR LF (one line end); Ctrl-Z ends
// the input as its physical end does. A line of any length is delivered in
// pieces, the line end reported only with the piece that reaches it. The last
// line counts as ended even without a line end, and input that ends with a
// line end has no empty line after it.
#include <cstddef>
#include <string_view>

namespace korvelin {

inline constexpr std::size_t kReadBufferSize = 64 * 1024;

class ScannerInput {
public:
    // Opens a file for reading; false (and nothing attached) when it cannot
    // be opened or is a directory.
    bool OpenFile(const char* fileName);
    void OpenText(std::string_view text);
    void Close();

    // Copies up to max characters of the current line to dest and returns how
    // many. lineEnded tells whether the line's end was reached; 0 characters
    // with lineEnded false means the input is exhausted. Throws EInOutError
    // when reading the file fails.
    std::size_t ReadPiece(char* dest, std::size_t max, bool& lineEnded);

private:
    bool Fill();  // refills the window from the file; false at its end

    bool open_ = false;
    bool exhausted_ = false;     // physical end or Ctrl-Z seen
    bool skipLineFeed_ = false;  // the previous line ended with CR
    bool lineStarted_ = false;   // characters of the current line were delivered
    int fd_ = -1;                // -1 for text in memory
    const char* cur_ = nullptr;  // window of characters not yet delivered
    const char* end_ = nullptr;
    char buffer_[kReadBufferSize] = {};
};

}  // namespace korvelin
