#pragma once
// The DOS line rules, shared by the engine's input, the input view's lines
// and korvelin-fmt's choice of line ends:
//   - a line ends at CR, at LF or at the pair CR LF, which is one line end
//     also when a read ends between its CR and its LF;
//   - Ctrl-Z ends the input as its physical end does;
//   - the last line counts as ended even without a line end, and input that
//     ends with a line end has no empty line after it.
// NUL is a character like any other here; the scanner is the one that stops
// at it. Header only: the engine's input runs every character through it.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvelin {

inline constexpr char kCtrlZ = 26;

// What may follow a Ctrl-Z for it to end the input only where the file ends
// too (an old DOS file ends with one): blanks, line ends and more Ctrl-Z.
inline constexpr std::string_view kAfterFinalCtrlZ = " \t\r\n\x1a";

// Copies characters from src to dst up to the first CR or Ctrl-Z, at most
// limit of them, and returns how many: one pass that searches and copies
// sixteen characters at a time. dst may lie before src in the same buffer:
// nothing is stored beyond the characters copied, and each store comes after
// the load of what it writes over.
inline std::size_t CopyUpToCrOrCtrlZ(const char* src, char* dst, std::size_t limit) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), ctrlZ = _mm_set1_epi8(kCtrlZ);
    for (; i + 16 <= limit; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const int special = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, ctrlZ)));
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

// The line feeds in [from, end): sixteen characters at a time, as the
// compiler does not vectorise std::count at -O2. Each byte of the sum counts
// up to 255 line feeds; the bytes are then added up with a sum of absolute
// differences (popcount would be a library call without -mpopcnt).
inline std::size_t CountLineFeeds(const char* from, const char* end) {
    std::size_t lines = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    while (end - from >= 16) {
        const std::size_t blocks = std::min<std::size_t>(std::size_t(end - from) / 16, 255);
        __m128i sums = zero;
        for (std::size_t i = 0; i < blocks; ++i, from += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(x, lf));
        }
        const __m128i total = _mm_sad_epu8(sums, zero);
        lines += std::size_t(_mm_cvtsi128_si32(total)) + std::size_t(_mm_extract_epi16(total, 4));
    }
#endif
    return lines + std::size_t(std::count(from, end, '\n'));
}

// Input that arrives in windows (reads of a file, or text in memory), turned
// into lines that each end with one LF.
class DosLineSplitter {
public:
    // Translates characters from the window [cur, end) into dest, at most
    // max of them, every line end becoming one LF, and returns how many it
    // stored; cur moves past what it took. Stops at the window's end, when
    // dest is full, or just after a Ctrl-Z (CtrlZSeen() from then on). dest
    // may lie at or before cur in the same buffer: input read where its
    // translation goes is translated where it lies.
    std::size_t Translate(const char*& cur, const char* end, char* dest, std::size_t max) {
        std::size_t n = 0;
        while (n < max && cur != end) {
            if (skipLineFeed_) {
                skipLineFeed_ = false;
                if (*cur == '\n') {
                    ++cur;
                    continue;
                }
            }
            // Plain text up to the next CR or Ctrl-Z goes as it stands.
            const std::size_t room = std::min<std::size_t>(std::size_t(end - cur), max - n);
            const std::size_t plain = CopyUpToCrOrCtrlZ(cur, dest + n, room);
            n += plain;
            cur += plain;
            if (plain == room) continue;
            if (*cur++ == kCtrlZ) {
                ctrlZSeen_ = true;
                break;
            }
            dest[n++] = '\n';
            skipLineFeed_ = true;
        }
        if (n > 0) lineOpen_ = dest[n - 1] != '\n';
        return n;
    }

    // At the end of the input: the LF that ends an open last line, stored
    // into dest; returns 1, or 0 when the last line has ended already.
    std::size_t EndInput(char* dest) {
        if (!lineOpen_) return 0;
        *dest = '\n';
        lineOpen_ = false;
        return 1;
    }

    bool CtrlZSeen() const { return ctrlZSeen_; }
    // Whether characters of a line were translated since its start: the line
    // has begun and has not ended.
    bool LineOpen() const { return lineOpen_; }

private:
    bool skipLineFeed_ = false;  // the last line end was a CR
    bool ctrlZSeen_ = false;
    bool lineOpen_ = false;
};

enum class DosLineEnd { None, Lf, Cr, CrLf };

// How the text's first line ends; None when the text, a Ctrl-Z or one of
// inputEnds (what ends a reader's input besides, such as the scanner's NUL)
// ends it first.
constexpr DosLineEnd FirstLineEnd(std::string_view text, std::string_view inputEnds = {}) {
    const std::size_t end = text.find_first_of(std::string_view("\r\n\x1a", 3));
    if (end == std::string_view::npos || text[end] == kCtrlZ) return DosLineEnd::None;
    if (text.substr(0, end).find_first_of(inputEnds) != std::string_view::npos) return DosLineEnd::None;
    if (text[end] == '\n') return DosLineEnd::Lf;
    return end + 1 < text.size() && text[end + 1] == '\n' ? DosLineEnd::CrLf : DosLineEnd::Cr;
}

}  // namespace korvelin
