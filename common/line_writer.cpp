/*
 * Moves buffered output to its destination and settles what becomes of layout at the end of a
 * line. Flush holds such layout back, FlushAll gives it up to the output, and Finish drops it. A
 * failed write does not stop the run: the first errno stays in error_ and later bytes for the
 * descriptors are discarded, so the caller learns of it from Finish or Error.
 */
#include "line_writer.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#include "file_replacement.h"

namespace korvelin {

LineWriter::LineWriter(int fd, std::string_view lineEnd)
    : fd_(fd), lineEnd_(lineEnd), buffer_(new char[kBufferSize]) {}

LineWriter::LineWriter(std::string& into, std::string_view lineEnd)
    : into_(&into), lineEnd_(lineEnd), buffer_(new char[kBufferSize]) {}

LineWriter::~LineWriter() = default;

void LineWriter::PutLong(std::string_view bytes) {
    if (bytes.size() > kBufferSize - used_) {
        PutSlow(bytes);
        return;
    }
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void LineWriter::PutSlow(std::string_view bytes) {
    Flush();
    while (!bytes.empty()) {
        // Still full after Flush only when pending layout fills the whole buffer; it must then go
        // out, or n would stay 0 and the loop would not end.
        if (used_ == kBufferSize) FlushAll();
        const std::size_t n = std::min(bytes.size(), kBufferSize - used_);
        std::memcpy(buffer_.get() + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

void LineWriter::WriteOut(const char* p, std::size_t left) {
    if (into_) {
        into_->append(p, left);
        return;
    }
    // Once error_ is set nothing more is written, so a failure on fd_ also keeps these bytes from
    // copyFd_.
    for (const int fd : {fd_, copyFd_})
        if (fd >= 0 && error_ == 0 && !WriteAll(fd, std::string_view(p, left))) error_ = errno;
    writtenOut_ += left;
    if (afterWriteOut_ && error_ == 0) afterWriteOut_(writtenOut_);
}

void LineWriter::Flush() {
    // With used_ 100 and layoutStart_ 90, 90 bytes go out and the last 10 move to the front.
    const std::size_t kept = layoutStart_ >= 0 ? used_ - std::size_t(layoutStart_) : 0;
    WriteOut(buffer_.get(), used_ - kept);
    std::memmove(buffer_.get(), buffer_.get() + (used_ - kept), kept);
    used_ = kept;
    if (layoutStart_ >= 0) layoutStart_ = 0;
}

void LineWriter::FlushAll() {
    WriteOut(buffer_.get(), used_);
    used_ = 0;
    if (layoutStart_ >= 0) {
        layoutStart_ = -1;
        // Layout that has gone out cannot be taken back, so Finish must end its line.
        lineHasText_ = true;
    }
}

bool LineWriter::Finish() {
    // "end;" and two blanks become "end;" and a line end; blanks alone leave nothing.
    if (layoutStart_ >= 0) used_ = std::size_t(layoutStart_);
    if (lineHasText_) Put(lineEnd_);
    lineHasText_ = false;
    layoutStart_ = -1;
    FlushAll();
    return error_ == 0;
}

}  // namespace korvelin
