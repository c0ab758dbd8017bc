#include "scanner_input.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvelin {

namespace {

constexpr char kCtrlZ = 26;

// Copies characters from src to dst up to the first CR or Ctrl-Z, at most
// limit of them, and returns how many: one pass that searches and copies
// sixteen characters at a time. dst may lie before src in the same buffer:
// nothing is stored beyond the characters copied, and each store comes after
// the load of what it writes over.
std::size_t CopyPlainText(const char* src, char* dst, std::size_t limit) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), ctrlZ = _mm_set1_epi8(kCtrlZ);
    for (; i + 16 <= limit; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const int special =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, ctrlZ)));
        if (special != 0) {
            const std::size_t plain = std::size_t(std::countr_zero(unsigned(special)));
            std::memmove(dst + i, src + i, plain);
            return i + plain;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), x);
    }
#endif
    for (; i < limit; ++i) {
        const char c = src[i];
        if (c == '\r' || c == kCtrlZ) return i;
        dst[i] = c;
    }
    return limit;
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
    lines_ = 0;
    earlyCtrlZ_ = false;
    fromFile_ = true;
    open_ = true;
    cur_ = end_ = nullptr;
    return true;
}

void ScannerInput::OpenText(std::string_view text) {
    Close();
    lines_ = 0;
    earlyCtrlZ_ = false;
    open_ = true;
    cur_ = text.data();
    end_ = text.data() + text.size();
}

void ScannerInput::Close() {
    if (fromFile_) ::close(fd_);
    fromFile_ = false;
    fd_ = 0;
    open_ = false;
    exhausted_ = skipLineFeed_ = lineOpen_ = false;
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
        if (n == 0) return false;
        if (errno == EINTR) continue;
        throw EInOutError(std::string("read error: ") + std::strerror(errno));
    }
}

bool ScannerInput::MoreTextFollows() {
    auto text = [](const char* p, const char* end) {
        for (; p != end; ++p)
            if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != kCtrlZ) return true;
        return false;
    };
    if (text(cur_, end_)) return true;
    if (!fromFile_) return false;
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
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (*cur_ == '\n') {
                ++cur_;
                continue;
            }
        }
        // Plain text up to the next CR or Ctrl-Z goes as it stands.
        const std::size_t room = std::min<std::size_t>(end_ - cur_, max - n);
        const std::size_t plain = CopyPlainText(cur_, dest + n, room);
        n += plain;
        cur_ += plain;
        if (plain == room) continue;
        if (*cur_++ == kCtrlZ) {
            exhausted_ = true;
            earlyCtrlZ_ = MoreTextFollows();
            // Where the input ends is the Ctrl-Z's line, for messages.
            const bool atLineStart = n > 0 ? dest[n - 1] == '\n' : !lineOpen_;
            if (earlyCtrlZ_ && atLineStart) ++lines_;
            break;
        }
        dest[n++] = '\n';
        skipLineFeed_ = true;
    }
    lines_ += std::uint32_t(std::count(dest, dest + n, '\n'));
    if (n > 0) lineOpen_ = dest[n - 1] != '\n';
    // The last line ends with the input.
    if (exhausted_ && n < max && lineOpen_) {
        dest[n++] = '\n';
        ++lines_;
        lineOpen_ = false;
    }
    return n;
}

std::optional<EarlyInputEnd> FindEarlyInputEnd(std::string_view text) {
    // Two plain searches: find_first_of would look each byte up in the set.
    const std::size_t nul = text.find('\0'), ctrlZ = text.substr(0, nul).find(kCtrlZ);
    const std::size_t at = std::min(nul, ctrlZ);
    if (at == std::string_view::npos) return std::nullopt;
    if (text[at] == '\0') return EarlyInputEnd{at, true};
    if (text.find_first_not_of(" \t\r\n\x1a", at) == std::string_view::npos) return std::nullopt;
    return EarlyInputEnd{at, false};
}

Utf16Text FindUtf16(std::string_view text) {
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return Utf16Text::Marked;
    const std::size_t n = std::min<std::size_t>(text.size(), 4096) & ~std::size_t(1);
    if (n < 4) return Utf16Text::No;
    std::size_t zeros[2] = {0, 0};
    for (std::size_t i = 0; i < n; ++i)
        if (text[i] == '\0') ++zeros[i & 1];
    // Latin text in UTF-16 has NUL high bytes on one side and almost none on
    // the other.
    const std::size_t half = n / 2;
    for (int parity = 0; parity < 2; ++parity)
        if (zeros[parity] * 2 >= half && zeros[1 - parity] * 20 <= half) return Utf16Text::Unmarked;
    return Utf16Text::No;
}

}  // namespace korvelin
