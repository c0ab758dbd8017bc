#include "TextFileLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors.h"

namespace korvelin {
namespace {

constexpr char kCtrlZ = 26;

[[noreturn]] void Fail(const char* what, const std::string& fileName, int error) {
    throw EInOutError(std::string(what) + fileName + ": " + std::strerror(error));
}

}  // namespace

TextFileLines::TextFileLines(const std::string& fileName) : fileName_(fileName) {
    do {
        fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) Fail("Cannot open file ", fileName_, errno);
    struct stat info {};
    int error = 0;
    if (::fstat(fd_, &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    }
    if (error != 0) {
        ::close(fd_);
        fd_ = -1;
        Fail("Cannot open file ", fileName_, error);
    }
}

TextFileLines::TextFileLines(std::string_view text)
    : exhausted_(true), cur_(text.data()), end_(text.data() + text.size()) {}

TextFileLines::~TextFileLines() {
    if (fd_ >= 0) ::close(fd_);
}

bool TextFileLines::Fill() {
    if (exhausted_) return false;
    ssize_t n;
    do {
        n = ::read(fd_, buffer_, kBufferSize);
    } while (n < 0 && errno == EINTR);
    if (n < 0) Fail("Cannot read file ", fileName_, errno);
    if (n == 0) {
        exhausted_ = true;
        return false;
    }
    cur_ = buffer_;
    end_ = buffer_ + n;
    return true;
}

bool TextFileLines::Next(std::string& line) {
    line.clear();
    bool started = false;
    for (;;) {
        if (cur_ == end_ && !Fill()) return started;
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (*cur_ == '\n') {
                ++cur_;
                continue;
            }
        }
        const char* p = cur_;
        while (p < end_ && *p != '\n' && *p != '\r' && *p != kCtrlZ) ++p;
        if (p > cur_) {
            started = true;
            const std::size_t room = kMaxLine - line.size();
            const auto length = static_cast<std::size_t>(p - cur_);
            line.append(cur_, length < room ? length : room);
        }
        cur_ = p;
        if (p == end_) continue;
        if (*p == kCtrlZ) {
            exhausted_ = true;
            cur_ = end_;
            return started;
        }
        skipLineFeed_ = (*p == '\r');
        ++cur_;
        return true;
    }
}

}  // namespace korvelin
