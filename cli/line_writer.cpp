/*
 * Collects output in a buffer and writes it to the descriptor on Flush. The first write error
 * stays in error_; after it Flush drops what is buffered, so callers can go on and learn of it
 * from Finish. A layoutStart_ of 0 or more marks where held-back layout begins in the buffer.
 */
#include "line_writer.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace korvelin::cli {

LineWriter::LineWriter(int fd, std::string_view lineEnd)
    : fd_(fd), lineEnd_(lineEnd), buffer_(new char[kBufferSize]) {}

LineWriter::~LineWriter() = default;

void LineWriter::PutSlow(std::string_view bytes) {
    Flush();
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), kBufferSize);
        std::memcpy(buffer_.get(), bytes.data(), n);
        used_ = n;
        bytes.remove_prefix(n);
        if (!bytes.empty()) Flush();
    }
}

void LineWriter::Flush() {
    const char* p = buffer_.get();
    std::size_t left = used_;
    while (left > 0 && error_ == 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            break;
        }
        p += n;
        left -= std::size_t(n);
    }
    used_ = 0;
    // Layout that has gone out counts as text of its line.
    if (layoutStart_ >= 0) {
        layoutStart_ = -1;
        lineHasText_ = true;
    }
}

bool LineWriter::Finish() {
    // Moves the end back over closing layout, before the line end is put in its place.
    if (layoutStart_ >= 0) used_ = std::size_t(layoutStart_);
    if (lineHasText_) Put(lineEnd_);
    lineHasText_ = false;
    layoutStart_ = -1;
    Flush();
    return error_ == 0;
}

}  // namespace korvelin::cli
