/*
 * Turns a file or a text in memory into a bounded stream of translated lines, and checks whole
 * texts for early ends and UTF-16. Both sources share one window, cur_ to end_, which Read drains
 * through the line splitter; only a file refills it, through Fill. Once exhausted_ is set, by the
 * physical end or a Ctrl-Z, Read takes no more from the source and only completes the last line.
 * The two Find functions keep no state and work without an open input.
 */
#include "scanner_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"
#include "korvelin/engine.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvelin {

bool ScannerInput::OpenFile(const char* fileName) {
    Close();
    int fd = ::open(fileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Opening a directory read-only succeeds on POSIX systems, so only the file type can reject it
    // here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    lines_ = 0;
    earlyCtrlZ_ = false;
    fromFile_ = true;
    open_ = true;
    cur_ = end_ = nullptr;
    return true;
}

void ScannerInput::OpenText(std::string_view text) {
    Close();
    // Close leaves the line count and the Ctrl-Z flag readable after a run, so each open has to
    // reset them.
    lines_ = 0;
    earlyCtrlZ_ = false;
    open_ = true;
    cur_ = text.data();
    end_ = text.data() + text.size();
}

void ScannerInput::Close() {
    // fd_ rests at 0, which is also standard input, so fromFile_ decides whether there is a
    // descriptor to close.
    if (fromFile_) ::close(fd_);
    fromFile_ = false;
    fd_ = 0;
    open_ = false;
    exhausted_ = false;
    splitter_ = DosLineSplitter();
    cur_ = end_ = nullptr;
}

bool ScannerInput::Fill(char* into, std::size_t max) {
    if (!fromFile_) return false;
    for (;;) {
        ssize_t n = ::read(fd_, into, max);
        if (n > 0) {
            cur_ = into;
            end_ = into + n;
            return true;
        }
        // Read asks for at least one character, so zero bytes can only mean the end of the file.
        if (n == 0) return false;
        if (errno == EINTR) continue;
        throw EInOutError(std::string("read error: ") + std::strerror(errno));
    }
}

bool ScannerInput::MoreTextFollows() {
    auto text = [](const char* p, const char* end) {
        return std::string_view(p, std::size_t(end - p)).find_first_not_of(kAfterFinalCtrlZ) !=
               std::string_view::npos;
    };
    if (text(cur_, end_)) return true;
    if (!fromFile_) return false;
    // A separate buffer keeps the lines already translated into the caller's dest intact. A read
    // error here counts as no further text instead of throwing.
    char rest[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, rest, sizeof rest);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (text(rest, rest + n)) return true;
    }
}

std::size_t ScannerInput::Read(char* dest, std::size_t max) {
    std::size_t n = 0;
    if (!open_) return 0;
    while (n < max && !exhausted_) {
        // A file is read straight into dest and translated where it lies.
        if (cur_ == end_ && !Fill(dest + n, max - n)) {
            exhausted_ = true;
            break;
        }
        n += splitter_.Translate(cur_, end_, dest + n, max - n);
        if (splitter_.CtrlZSeen()) {
            exhausted_ = true;
            earlyCtrlZ_ = MoreTextFollows();
            // Where the input ends is the Ctrl-Z's line, for messages.
            if (earlyCtrlZ_ && !splitter_.LineOpen()) ++lines_;
            break;
        }
    }
    lines_ += std::uint32_t(CountLineFeeds(dest, dest + n));
    // The last line ends with the input.
    if (exhausted_ && n < max) {
        const std::size_t added = splitter_.EndInput(dest + n);
        n += added;
        lines_ += std::uint32_t(added);
    }
    return n;
}

std::optional<EarlyInputEnd> FindEarlyInputEnd(std::string_view text) {
    // Two plain searches: find_first_of would look each byte up in the set.
    const std::size_t nul = text.find('\0'), ctrlZ = text.substr(0, nul).find(kCtrlZ);
    const std::size_t at = std::min(nul, ctrlZ);
    if (at == std::string_view::npos) return std::nullopt;
    if (text[at] == '\0') return EarlyInputEnd{at, true};
    // The search starts at the Ctrl-Z itself, so the set must contain that character for a final
    // one to be ignored.
    if (text.find_first_not_of(kAfterFinalCtrlZ, at) == std::string_view::npos) return std::nullopt;
    return EarlyInputEnd{at, false};
}

Utf16Text FindUtf16(std::string_view text) {
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return Utf16Text::Marked;
    // An even length gives both byte positions the same number of samples.
    const std::size_t n = std::min<std::size_t>(text.size(), 4096) & ~std::size_t(1);
    if (n < 4) return Utf16Text::No;
    std::size_t zeros[2] = {0, 0};
    for (std::size_t i = 0; i < n; ++i)
        if (text[i] == '\0') ++zeros[i & 1];
    // Latin text in UTF-16 has NUL high bytes on one side and almost none on
    // the other.
    const std::size_t half = n / 2;
    // For 4096 bytes, half is 2048: one side needs at least 1024 NULs and the other at most 102.
    for (int parity = 0; parity < 2; ++parity)
        if (zeros[parity] * 2 >= half && zeros[1 - parity] * 20 <= half) return Utf16Text::Unmarked;
    return Utf16Text::No;
}

}  // namespace korvelin
