/*
 * Turns a text file, or text in memory, into separate lines of bounded length. The splitter leaves
 * translated characters in buffer_, and Next copies them up to each LF into the caller's string.
 * File input is read into that same buffer, so Next asks for a new translation only once the last
 * one is used up.
 */
#include "TextFileLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "errors.h"

namespace korvelin {
namespace {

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
    // No destructor runs when a constructor throws, so the descriptor is closed here; error is
    // saved before that because close may change errno.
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

bool TextFileLines::Translate() {
    std::size_t n = 0;
    // A pass may yield no characters, so input is fed until some come, Ctrl-Z is seen or the input
    // ends.
    while (n == 0 && !splitter_.CtrlZSeen() && (cur_ != end_ || Fill()))
        n = splitter_.Translate(cur_, end_, buffer_, kBufferSize);
    if (n == 0) n = splitter_.EndInput(buffer_);
    line_ = buffer_;
    lineEnd_ = buffer_ + n;
    return n > 0;
}

bool TextFileLines::Next(std::string& line) {
    line.clear();
    cut_ = false;
    // Every line of the translation ends with its LF.
    for (;;) {
        if (line_ == lineEnd_ && !Translate()) return false;
        const auto* lf = static_cast<const char*>(std::memchr(line_, '\n', std::size_t(lineEnd_ - line_)));
        const char* stop = lf ? lf : lineEnd_;
        // The line holds at most kMaxLine characters, so the subtraction can't wrap: with 4000
        // held and 200 waiting, 96 are taken and the line counts as cut.
        const std::size_t taken = std::min(std::size_t(stop - line_), kMaxLine - line.size());
        line.append(line_, taken);
        if (taken < std::size_t(stop - line_)) cut_ = true;
        line_ = stop;
        if (lf) {
            ++line_;
            return true;
        }
    }
}

}  // namespace korvelin
