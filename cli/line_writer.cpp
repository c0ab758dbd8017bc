#include "line_writer.h"

#include <cerrno>
#include <unistd.h>

namespace korvelin::cli {

namespace {
constexpr std::size_t kBufferSize = 256 * 1024;
// Held-back layout beyond this goes out as text: memory stays bounded.
constexpr std::size_t kMaxHeldLayout = 64 * 1024;
}  // namespace

LineWriter::LineWriter(int fd, std::string_view lineEnd) : fd_(fd), lineEnd_(lineEnd) {
    buffer_.reserve(kBufferSize);
}

LineWriter::~LineWriter() = default;

void LineWriter::Put(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBufferSize) Flush();
    if (bytes.size() >= kBufferSize) {
        buffer_.assign(bytes);
        Flush();
        return;
    }
    buffer_.append(bytes);
}

void LineWriter::Flush() {
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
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
    buffer_.clear();
}

void LineWriter::Text(std::string_view text, TokenClass cls) {
    if (cls == ClassLayout && layout_.size() + text.size() <= kMaxHeldLayout) {
        layout_.append(text);
        return;
    }
    Put(layout_);
    layout_.clear();
    Put(text);
    lineHasText_ = true;
}

void LineWriter::NewLine() {
    Put(layout_);
    layout_.clear();
    Put(lineEnd_);
    lineHasText_ = false;
}

bool LineWriter::Finish() {
    if (lineHasText_) Put(lineEnd_);
    layout_.clear();
    lineHasText_ = false;
    Flush();
    return error_ == 0;
}

}  // namespace korvelin::cli
