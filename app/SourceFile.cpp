/*
 * Reads a source file whole into memory and answers questions about its bytes: whether the
 * formatter would stop early, and which line end it uses. Reading works on the open descriptor
 * throughout, so the type check and the data concern the same file even if the name is replaced
 * meanwhile.
 */
#include "SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "errors.h"
#include "korvelin/engine.h"

namespace korvelin::app {

namespace {

constexpr std::size_t kChunk = 1 << 20;
// The error is a parameter, not read from errno here, so that a caller can report a reason of its
// own such as EISDIR.
[[noreturn]] void Fail(const char* what, const std::string& fileName, int error) {
    throw EInOutError(std::string(what) + fileName + ": " + std::strerror(error));
}

// Closes the descriptor on every way out, including an exception thrown by progress.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : Fd(fd) {}
    ~FileDescriptor() {
        if (Fd >= 0) ::close(Fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    const int Fd;
};

}  // namespace

std::string ReadSourceFile(const std::string& fileName, const std::function<void()>& progress) {
    int fd;
    do {
        fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Fail("Cannot open file ", fileName, errno);
    const FileDescriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) Fail("Cannot open file ", fileName, errno);
    // Opening a directory for reading succeeds, so it has to be caught here.
    if (S_ISDIR(info.st_mode)) Fail("Cannot open file ", fileName, EISDIR);

    std::string text;
    // Only saves reallocations; the loop reads until end of file whatever size was reported, which
    // also serves pipes.
    if (S_ISREG(info.st_mode) && info.st_size > 0) text.reserve(static_cast<std::size_t>(info.st_size));
    for (;;) {
        const std::size_t used = text.size();
        // The text grows by a full chunk, then is cut to the bytes received; at end of file that
        // restores its former length.
        text.resize(used + kChunk);
        ssize_t n;
        do {
            n = ::read(fd, text.data() + used, kChunk);
        } while (n < 0 && errno == EINTR);
        if (n < 0) Fail("Cannot read file ", fileName, errno);
        text.resize(used + static_cast<std::size_t>(n));
        if (n == 0) break;
        if (progress) progress();
    }
    if (FindUtf16(text) != Utf16Text::No)
        throw EInOutError("Cannot format " + fileName +
                          ": it is UTF-16 text; Korvelin reads 8-bit and UTF-8 text only");
    return text;
}

std::string EarlyEnd(std::string_view bytes) {
    const std::optional<EarlyInputEnd> end = FindEarlyInputEnd(bytes);
    if (!end) return {};
    return std::string(end->AtNul ? "a NUL character at byte " : "a Ctrl-Z character at byte ") +
           std::to_string(end->Offset);
}

std::string_view SourceLineEnd(std::string_view bytes) {
    // In "a\r\nb" the CR is at 1 and an LF follows, giving CR LF; a CR as the last byte gives CR.
    // The views returned point to literals, so they outlive bytes.
    const std::size_t end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos || bytes[end] == '\n') return "\n";
    return end + 1 < bytes.size() && bytes[end + 1] == '\n' ? "\r\n" : "\r";
}

}  // namespace korvelin::app
