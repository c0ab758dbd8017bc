#pragma once
// The lines of a text file, as the input view reads them.
//
// The lines follow the DOS line rules (dos_lines.h). A line keeps its first
// kMaxLineLength characters; the rest of it is skipped.
#include <cstddef>
#include <string>
#include <string_view>

#include "LineLength.h"
#include "dos_lines.h"

namespace korvelin {

class TextFileLines {
public:
    static constexpr std::size_t kMaxLine = kMaxLineLength;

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
    // Whether the line Next gave last had more characters than it kept.
    bool LineCut() const { return cut_; }

private:
    bool Fill();       // reads the file into buffer_; false at its end
    bool Translate();  // the next lines into buffer_; false at the end

    static constexpr std::size_t kBufferSize = 64 * 1024;

    std::string fileName_;
    int fd_ = -1;
    bool exhausted_ = false;
    bool cut_ = false;     // the file's physical end seen, or text in memory
    DosLineSplitter splitter_;
    const char* cur_ = nullptr;  // input not yet translated: read into buffer_, or in memory
    const char* end_ = nullptr;
    const char* line_ = nullptr;  // translated characters not yet taken, in buffer_
    const char* lineEnd_ = nullptr;
    char buffer_[kBufferSize];
};

}  // namespace korvelin
