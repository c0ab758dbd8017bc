#pragma once
// The engine's host for a file: every line that the engine ends, followed by
// the chosen line end, streamed through a buffer to a file descriptor.
#include <string>
#include <string_view>

#include "format_options.h"

namespace korvelin::cli {

class LineWriter {
public:
    LineWriter(int fd, std::string_view lineEnd);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    void Text(std::string_view text, TokenClass cls);
    void NewLine();

    // After the run. The layout after the last line end (the closing
    // indentation) is left out; text there is kept and given a line end.
    // Then writes out the buffer. False when a write failed (see Error).
    bool Finish();
    int Error() const { return error_; }  // errno of the first failed write, else 0

private:
    void Put(std::string_view bytes);
    void Flush();

    int fd_;
    std::string lineEnd_;
    std::string buffer_;
    std::string layout_;       // layout since the line's last other text, held back
    bool lineHasText_ = false; // something of the current line went out
    int error_ = 0;
};

}  // namespace korvelin::cli
