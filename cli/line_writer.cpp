#include "line_writer.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace korvelin::cli {

namespace {
// Held-back layout beyond this goes out as text: memory stays bounded.
constexpr std::size_t kMaxHeldLayout = 64 * 1024;
}  // namespace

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
}

void LineWriter::Text(std::string_view text, TokenClass cls) {
    if (cls == ClassLayout && layout_.size() + text.size() <= kMaxHeldLayout) {
        layout_.append(text);
        return;
    }
    if (!layout_.empty()) {
        Put(layout_);
        layout_.clear();
    }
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
