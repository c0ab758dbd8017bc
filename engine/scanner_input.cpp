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

const char* Find(const char* p, const char* end, char c) {
    const void* hit = std::memchr(p, c, std::size_t(end - p));
    return hit ? static_cast<const char*>(hit) : end;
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
    exhausted_ = skipLineFeed_ = false;
    lastDelivered_ = '\n';
    cur_ = end_ = nextCr_ = nextCtrlZ_ = nullptr;
}

bool ScannerInput::Fill() {
    if (fd_ < 0) return false;
    for (;;) {
        ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
        if (n > 0) {
            cur_ = buffer_;
            nextCr_ = nextCtrlZ_ = nullptr;
            end_ = buffer_ + n;
            return true;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        throw EInOutError(std::string("read error: ") + std::strerror(errno));
    }
}

const char* ScannerInput::NextSpecial() {
    if (!nextCr_ || nextCr_ < cur_) nextCr_ = Find(cur_, end_, '\r');
    if (!nextCtrlZ_ || nextCtrlZ_ < cur_) nextCtrlZ_ = Find(cur_, end_, kCtrlZ);
    return std::min(nextCr_, nextCtrlZ_);
}

std::size_t ScannerInput::Read(char* dest, std::size_t max) {
    std::size_t n = 0;
    if (!open_) return 0;
    while (n < max && !exhausted_) {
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
        // Plain text up to the next CR or Ctrl-Z goes as it stands.
        const char* special = NextSpecial();
        const std::size_t plain = std::min<std::size_t>(special - cur_, max - n);
        std::memcpy(dest + n, cur_, plain);
        n += plain;
        cur_ += plain;
        if (cur_ != special || special == end_ || n == max) continue;
        ++cur_;
        if (*special == kCtrlZ) {
            exhausted_ = true;
            break;
        }
        dest[n++] = '\n';
        skipLineFeed_ = true;
    }
    if (n > 0) lastDelivered_ = dest[n - 1];
    // The last line ends with the input.
    if (exhausted_ && n < max && lastDelivered_ != '\n') {
        dest[n++] = '\n';
        lastDelivered_ = '\n';
    }
    return n;
}

}  // namespace korvelin
