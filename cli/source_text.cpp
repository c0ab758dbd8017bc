#include "source_text.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos_lines.h"
#include "korvelin/engine.h"

namespace korvelin::cli {

int OpenForReading(int dir, const std::string& name, int flags) {
    // A FIFO without a writer would hold up the open; its reads may wait.
    return ::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | flags);
}

bool ReadOpenFile(int fd, std::string& text, std::string& reason, bool openedHere) {
    text.clear();
    struct stat st;
    int error = 0;
    const char* problem = nullptr;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
    } else {
        // Opened without waiting for a FIFO's writer; its reads may wait.
        if (openedHere && !S_ISREG(st.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // A regular file is read in one piece of its size and one more byte,
        // then a small read to the stack sees its end: no room past the end
        // is cleared or touched. A file that grew meanwhile, and anything
        // else, is read in chunks that double, each cleared before it is
        // read into; what is not a regular file only up to the limit.
        const bool regular = S_ISREG(st.st_mode);
        const bool sized = regular && st.st_size > 0;
        std::size_t chunk = sized ? std::size_t(st.st_size) + 1 : 4096;
        for (bool probe = false;;) {
            ssize_t n;
            if (probe) {
                char more[64];
                n = ::read(fd, more, sizeof more);
                if (n > 0) text.append(more, std::size_t(n));
            } else {
                const std::size_t used = text.size();
                text.resize(used + chunk);
                n = ::read(fd, text.data() + used, chunk);
                text.resize(used + std::size_t(n > 0 ? n : 0));
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = errno;
            if (n <= 0) break;
            if (!regular && text.size() > kMaxUnsizedInput) {
                problem = "more than 1 GB of input; not formatted";
                break;
            }
            probe = sized && !probe;
            chunk = std::min<std::size_t>(chunk * 2, 1024 * 1024);
        }
    }
    if (error) {
        reason = std::string("cannot read: ") + std::strerror(error);
        return false;
    }
    if (problem) {
        text.clear();
        text.shrink_to_fit();
        reason = problem;
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& name, std::string& text, std::string& reason) {
    text.clear();
    if (name == "-") return ReadOpenFile(0, text, reason, false);
    const int fd = OpenForReading(AT_FDCWD, name);
    if (fd < 0) {
        reason = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    const bool read = ReadOpenFile(fd, text, reason);
    ::close(fd);
    return read;
}

bool FirstLineEndsWithCrLf(std::string_view text) {
    // A NUL ends the engine's reading, so its first line too.
    return FirstLineEnd(text, std::string_view("\0", 1)) == DosLineEnd::CrLf;
}

std::string RefusedEncoding(std::string_view text) {
    switch (FindUtf16(text)) {
        case Utf16Text::Marked:
            return "UTF-16 text (it starts with a byte order mark); convert it to UTF-8 or to an "
                   "8-bit code page first";
        case Utf16Text::Unmarked:
            return "UTF-16 text (a NUL in every other byte); convert it to UTF-8 or to an 8-bit "
                   "code page first";
        case Utf16Text::No: break;
    }
    return "";
}

std::string EarlyEnd(std::string_view text) {
    const std::optional<EarlyInputEnd> end = FindEarlyInputEnd(text);
    if (!end) return "";
    if (end->AtNul)
        return "a NUL character at byte offset " + std::to_string(end->Offset) + " ends the input early";
    return "a Ctrl-Z character at byte offset " + std::to_string(end->Offset) +
           " ends the input before its end";
}

std::string UnclosedTextBlock(const std::string& name, std::uint32_t line) {
    return name + ":" + std::to_string(line) + ": the text block opened here is not closed";
}

}  // namespace korvelin::cli
