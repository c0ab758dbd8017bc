#include "scanner_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"

namespace korvelin {

namespace {

constexpr char kCtrlZ = 26;

// The first CR, LF or Ctrl-Z in [p, stop), or stop. memchr is much faster
// than a loop over the characters; lines are short, so the searches for CR
// and Ctrl-Z cover one line only.
const char* LineEndOrCtrlZ(const char* p, const char* stop) {
    const void* lf = std::memchr(p, '\n', stop - p);
    const char* end = lf ? static_cast<const char*>(lf) : stop;
    if (const void* cr = std::memchr(p, '\r', end - p)) end = static_cast<const char*>(cr);
    if (const void* z = std::memchr(p, kCtrlZ, end - p)) end = static_cast<const char*>(z);
    return end;
}

}  // namespace

bool ScannerInput::OpenFile(const char* fileName) {
    Close();
    int fd = ::open(fileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    open_ = true;
    cur_ = end_ = buffer_;
    return true;
}

void ScannerInput::OpenText(std::string_view text) {
    Close();
    open_ = true;
    cur_ = text.data();
    end_ = text.data() + text.size();
}

void ScannerInput::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    open_ = false;
    exhausted_ = skipLineFeed_ = lineStarted_ = false;
    cur_ = end_ = nullptr;
}

bool ScannerInput::Fill() {
    if (fd_ < 0) return false;
    for (;;) {
        ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
        if (n > 0) {
            cur_ = buffer_;
            end_ = buffer_ + n;
            return true;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        throw EInOutError(std::string("read error: ") + std::strerror(errno));
    }
}

std::size_t ScannerInput::ReadPiece(char* dest, std::size_t max, bool& lineEnded) {
    lineEnded = false;
    std::size_t n = 0;
    if (!open_ || exhausted_) return 0;
    while (n < max) {
        if (cur_ == end_ && !Fill()) {
            exhausted_ = true;
            break;
        }
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (*cur_ == '\n') {
                ++cur_;
                continue;
            }
        }
        const char* stop = cur_ + std::min<std::size_t>(end_ - cur_, max - n);
        const char* p = LineEndOrCtrlZ(cur_, stop);
        std::memcpy(dest + n, cur_, p - cur_);
        n += p - cur_;
        cur_ = p;
        if (p == stop) continue;
        const char c = *cur_++;
        if (c == kCtrlZ) {
            exhausted_ = true;
            break;
        }
        skipLineFeed_ = (c == '\r');
        lineEnded = true;
        lineStarted_ = false;
        return n;
    }
    if (exhausted_) {
        // The last line ends with the input, but no empty line follows a
        // line end at the very end.
        lineEnded = n > 0 || lineStarted_;
        lineStarted_ = false;
        return n;
    }
    lineStarted_ = true;
    return n;
}

}  // namespace korvelin
