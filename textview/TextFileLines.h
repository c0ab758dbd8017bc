#pragma once
// The lines of a text file, as the input view reads them.
//
// A line ends at CR LF, at a lone CR or at a lone LF; Ctrl-Z (26) ends the
// file as its physical end does. The last line counts even without a line
// end, and a file that ends with a line end has no empty line after it. A
// line keeps its first 255 characters; the rest of it is skipped.
#include <cstddef>
#include <string>
#include <string_view>

namespace korvelin {

class TextFileLines {
public:
    static constexpr std::size_t kMaxLine = 255;

    // Opens the file by its full name. EInOutError "Cannot open file <name>:
    // <reason>" when it cannot be opened or is a directory.
    explicit TextFileLines(const std::string& fileName);
    // The lines of text already in memory, which must outlive the reader.
    explicit TextFileLines(std::string_view text);
    ~TextFileLines();
    TextFileLines(const TextFileLines&) = delete;
    TextFileLines& operator=(const TextFileLines&) = delete;

    // The next line into line; false at the end of the file. EInOutError
    // "Cannot read file <name>: <reason>" when reading fails.
    bool Next(std::string& line);

private:
    bool Fill();  // false at the end of the file

    static constexpr std::size_t kBufferSize = 64 * 1024;

    std::string fileName_;
    int fd_ = -1;
    bool exhausted_ = false;     // physical end or Ctrl-Z seen
    bool skipLineFeed_ = false;  // the previous line ended with CR
    const char* cur_ = nullptr;  // characters read but not yet taken
    const char* end_ = nullptr;
    char buffer_[kBufferSize];
};

}  // namespace korvelin
