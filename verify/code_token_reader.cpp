#include "code_token_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvelin::verify {

namespace {

enum CharBits : std::uint8_t {
    kLetter = 1,  // A-Z a-z _
    kDigit = 2,
    kHex = 4,
    kBlank = 8,   // space, tab, vertical tab, form feed: FPC's blanks besides line ends
};

constexpr struct CharTable {
    std::uint8_t Bits[256];
    constexpr CharTable() : Bits() {
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
            const bool digit = c >= '0' && c <= '9';
            const bool hex = digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
            const bool blank = c == ' ' || c == '\t' || c == '\v' || c == '\f';
            Bits[c] = std::uint8_t((letter ? kLetter : 0) | (digit ? kDigit : 0) |
                                   (hex ? kHex : 0) | (blank ? kBlank : 0));
        }
    }
} kChars;

inline bool Has(char c, std::uint8_t bits) {
    return (kChars.Bits[static_cast<unsigned char>(c)] & bits) != 0;
}
constexpr struct FoldTable {
    char Lower[256];
    constexpr FoldTable() : Lower() {
        for (int c = 0; c < 256; ++c) Lower[c] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
} kFold;

inline char Fold(char c) { return kFold.Lower[static_cast<unsigned char>(c)]; }
inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Words and indentation are most of a text: both runs are found sixteen
// characters at a time where the text allows.
const char* SkipWordCharacters(const char* p, const char* end) {
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // A signed compare after a shift tests a range: c - low < count.
        const __m128i lower = _mm_or_si128(x, _mm_set1_epi8(0x20));
        const __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(lower, _mm_set1_epi8(char(128 - 'a'))),
                                              _mm_set1_epi8(char(-128 + 26)));
        const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(char(128 - '0'))),
                                             _mm_set1_epi8(char(-128 + 10)));
        const __m128i underscore = _mm_cmpeq_epi8(x, _mm_set1_epi8('_'));
        const unsigned word =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), underscore)));
        if (word != 0xFFFF) return p + std::countr_one(word);
    }
#endif
    while (p < end && Has(*p, kLetter | kDigit)) ++p;
    return p;
}

const char* SkipBlanks(const char* p, const char* end) {
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i blank = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'))),
            _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\v')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\f'))));
        const unsigned blanks = unsigned(_mm_movemask_epi8(blank));
        if (blanks != 0xFFFF) return p + std::countr_one(blanks);
    }
#endif
    while (p < end && Has(*p, kBlank)) ++p;
    return p;
}

bool FoldedEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

bool IsWhite(char c) { return Has(c, kBlank) || IsLineEnd(c); }

// Equal when every run of blanks and line ends counts as one blank.
bool SameNormalised(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool wa = IsWhite(a[i]), wb = IsWhite(b[j]);
        if (wa != wb) return false;
        if (wa) {
            while (i < a.size() && IsWhite(a[i])) ++i;
            while (j < b.size() && IsWhite(b[j])) ++j;
            continue;
        }
        if (a[i++] != b[j++]) return false;
    }
    return i == a.size() && j == b.size();
}

// The two-character symbols; a first character names its candidates.
bool IsPairSymbol(char a, char b) {
    switch (a) {
        case ':': return b == '=';
        case '<': return b == '=' || b == '>' || b == '<';
        case '>': return b == '=' || b == '>' || b == '<';
        case '.': return b == '.' || b == ')';
        case '(': return b == '.';
        case '+': case '-': case '/': return b == '=';
        case '*': return b == '=' || b == '*';
        case '@': return b == '@';
        default: return false;
    }
}

// The digits of a number in the base its prefix gives ('$', '&', '%', or
// none for decimal), from p; returns where they end (p when there are none).
const char* SkipDigits(const char* p, const char* end, char prefix) {
    switch (prefix) {
        case '$': while (p < end && Has(*p, kHex)) ++p; break;
        case '&': while (p < end && *p >= '0' && *p <= '7') ++p; break;
        case '%': while (p < end && (*p == '0' || *p == '1')) ++p; break;
        default: while (p < end && Has(*p, kDigit)) ++p; break;
    }
    return p;
}

// A decimal number from its first digit: digits, a fraction when a digit
// follows the point (so "1..2" is a range), an exponent when digits follow.
const char* SkipDecimal(const char* p, const char* end) {
    p = SkipDigits(p, end, 0);
    if (end - p >= 2 && *p == '.' && Has(p[1], kDigit)) p = SkipDigits(p + 1, end, 0);
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (q < end && Has(*q, kDigit)) p = SkipDigits(q, end, 0);
    }
    return p;
}

// A number at p with its base prefix, if any; p when none stands there.
const char* SkipNumber(const char* p, const char* end) {
    if (p == end) return p;
    if (Has(*p, kDigit)) return SkipDecimal(p, end);
    if (*p == '$' || *p == '&' || *p == '%') {
        const char* q = SkipDigits(p + 1, end, *p);
        return q == p + 1 ? p : q;
    }
    return p;
}

// The end of the longest string from the opening quote at p that closes on
// its line, or p + 1 when it closes nowhere.
const char* SkipString(const char* p, const char* end) {
    const char* closed = p + 1;
    for (const char* q = p + 1; q < end && !IsLineEnd(*q); ++q) {
        if (*q != '\'') continue;
        closed = q + 1;
        if (q + 1 < end && q[1] == '\'') ++q;  // a doubled quote stands for one
        else return closed;
    }
    return closed;
}

bool IsWord(const CodeToken& t, std::string_view folded) {
    return t.Kind == TokenKind::Word && FoldedEqual(t.Text, folded);
}

}  // namespace

CodeTokenReader::CodeTokenReader(std::string_view text) {
    const std::size_t stop = std::min(text.find('\0'), text.find('\x1a'));
    p_ = text.data();
    end_ = text.data() + std::min(stop, text.size());
}

void CodeTokenReader::CountLines(const char* from, const char* to) {
    line_ += std::uint32_t(std::count(from, to, '\n'));
    // A CR ends a line too, unless the LF after it does (most texts have none).
    if (!std::memchr(from, '\r', std::size_t(to - from))) return;
    for (const char* q = from; q < to; ++q)
        if (*q == '\r' && (q + 1 == end_ || q[1] != '\n')) ++line_;
}

const char* CodeTokenReader::SkipPast(const char* from, std::string_view closer) {
    const std::string_view rest(from, std::size_t(end_ - from));
    const std::size_t at = rest.find(closer);
    const char* to = at == std::string_view::npos ? end_ : from + at + closer.size();
    CountLines(from, to);
    return to;
}

// SkipGap and ReadToken are Next's alone, and every token passes through all
// three: one function, so that their state stays in registers.
[[gnu::always_inline]] inline void CodeTokenReader::SkipGap() {
    // Locals, so that the loops over indentation keep them in registers.
    const char* p = p_;
    bool blank = false, lineEnd = false;
    while (p < end_) {
        const char c = *p;
        if (Has(c, kBlank)) {
            // Mostly one blank between two tokens: the long runs go by sixteen.
            blank = true;
            if (++p < end_ && Has(*p, kBlank)) p = SkipBlanks(p + 1, end_);
        } else if (IsLineEnd(c)) {
            if (!lineEnd) {
                lineEnd = true;
                gapLineEnd_ = p;
                gapLineEndLine_ = line_;
            }
            p += (c == '\r' && p + 1 < end_ && p[1] == '\n') ? 2 : 1;
            ++line_;
        } else if (c == '{' && (p + 1 == end_ || p[1] != '$')) {
            blank = true;
            p = SkipPast(p + 1, "}");
        } else if (c == '(' && end_ - p >= 2 && p[1] == '*' && (p + 2 == end_ || p[2] != '$')) {
            blank = true;
            p = SkipPast(p + 2, "*)");
        } else if (c == '/' && end_ - p >= 2 && p[1] == '/') {
            blank = true;
            while (p < end_ && !IsLineEnd(*p)) ++p;
        } else {
            break;
        }
    }
    p_ = p;
    gapHadBlank_ = blank;
    gapHadLineEnd_ = lineEnd;
}

[[gnu::always_inline]] inline CodeToken CodeTokenReader::ReadToken() {
    const char* start = p_;
    CodeToken t;
    t.Line = line_;
    const char c = *p_;
    const char next = p_ + 1 < end_ ? p_[1] : '\0';
    const char* stop = p_ + 1;
    if (Has(c, kLetter)) {
        t.Kind = TokenKind::Word;
        stop = SkipWordCharacters(stop, end_);
    } else if (Has(c, kDigit)) {
        t.Kind = TokenKind::Number;
        stop = SkipDecimal(p_, end_);
    } else {
        switch (c) {
            case '&':
                if (Has(next, kLetter)) {
                    t.Kind = TokenKind::Word;
                    stop = SkipWordCharacters(stop, end_);
                    break;
                }
                [[fallthrough]];
            case '$': case '%': case '#':
                // A prefix alone, or with the number it prefixes.
                if (const char* number = SkipNumber(c == '#' ? stop : p_, end_);
                    number != (c == '#' ? stop : p_)) {
                    t.Kind = TokenKind::Number;
                    stop = number;
                }
                break;
            case '\'':
                t.Kind = TokenKind::String;
                stop = SkipString(p_, end_);
                break;
            case '{':
                t.Kind = TokenKind::Directive;
                stop = SkipPast(p_ + 1, "}");
                break;
            case '(':
                if (next == '*') {
                    t.Kind = TokenKind::Directive;
                    stop = SkipPast(p_ + 2, "*)");
                    break;
                }
                [[fallthrough]];
            default:
                if (stop < end_ && IsPairSymbol(c, next)) {
                    ++stop;
                    if (c == '.' && next == '.' && stop < end_ && *stop == '.') ++stop;  // FPC's "..." of varargs
                }
                break;
        }
    }
    p_ = stop;
    t.Text = std::string_view(start, std::size_t(stop - start));
    return t;
}

bool CodeTokenReader::Next(CodeToken& token) {
    if (held_) {
        held_ = false;
        token = heldToken_;
        return true;
    }
    SkipGap();
    if (p_ == end_) return false;
    CodeToken t = ReadToken();
    if (!inAsm_) {
        if (IsWord(t, "asm")) inAsm_ = afterSeparator_ = true;
        token = t;
        return true;
    }
    if (IsWord(t, "end")) {
        inAsm_ = false;
        token = t;
        return true;
    }
    const bool lineEnd = gapHadLineEnd_ && !afterSeparator_;
    t.BlankBefore = gapHadBlank_ && !gapHadLineEnd_ && !afterSeparator_;
    afterSeparator_ = t.Kind == TokenKind::Symbol && t.Text == ";";
    if (!lineEnd) {
        token = t;
        return true;
    }
    held_ = true;
    heldToken_ = t;
    token = CodeToken{std::string_view(gapLineEnd_, 1), gapLineEndLine_, TokenKind::LineEnd, false};
    return true;
}

bool SameToken(const CodeToken& a, const CodeToken& b) {
    if (a.Kind != b.Kind || a.BlankBefore != b.BlankBefore) return false;
    switch (a.Kind) {
        case TokenKind::String: return a.Text == b.Text;
        case TokenKind::Directive: return SameNormalised(a.Text, b.Text);
        case TokenKind::LineEnd: return true;
        default: return FoldedEqual(a.Text, b.Text);
    }
}

}  // namespace korvelin::verify
