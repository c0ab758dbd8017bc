#include "code_token_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dos_lines.h"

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

// What a character can begin, for the loops that compare two texts in step:
// a gap (each kind its own way), a word, a symbol that is its text alone,
// or something the general reader takes care of.
enum Start : std::uint8_t {
    kOther, kWord, kPlainSymbol, kGapBlank, kGapLf, kGapCr, kGapBrace, kGapParen, kGapSlash
};

constexpr struct StartTable {
    Start Of[256];
    constexpr StartTable() : Of() {
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
            const bool digit = c >= '0' && c <= '9';
            Of[c] = letter ? kWord : digit ? kOther : kPlainSymbol;
        }
        for (const char c : {'&', '$', '%', '#', '\''}) Of[static_cast<unsigned char>(c)] = kOther;
        for (const char c : {' ', '\t', '\v', '\f'}) Of[static_cast<unsigned char>(c)] = kGapBlank;
        Of[static_cast<unsigned char>('\n')] = kGapLf;
        Of[static_cast<unsigned char>('\r')] = kGapCr;
        // Each of these may also begin a token: the gap loop tells which.
        Of[static_cast<unsigned char>('{')] = kGapBrace;
        Of[static_cast<unsigned char>('(')] = kGapParen;
        Of[static_cast<unsigned char>('/')] = kGapSlash;
    }
} kStarts;

inline Start StartOf(char c) { return kStarts.Of[static_cast<unsigned char>(c)]; }

#if defined(__SSE2__)
inline __m128i Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Is(__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); }
#endif
constexpr struct FoldTable {
    char Lower[256];
    constexpr FoldTable() : Lower() {
        for (int c = 0; c < 256; ++c) Lower[c] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
} kFold;

inline char Fold(char c) { return kFold.Lower[static_cast<unsigned char>(c)]; }

// The bits set in a sixteen-bit mask, without a branch: the baseline has no
// popcount instruction, and a loop over the bits mispredicts.
inline std::uint32_t CountBits16(unsigned v) {
    v = v - ((v >> 1) & 0x5555u);
    v = (v & 0x3333u) + ((v >> 2) & 0x3333u);
    v = (v + (v >> 4)) & 0x0F0Fu;
    return (v + (v >> 8)) & 0x1Fu;
}
inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Words and indentation are most of a text: both runs are found sixteen
// characters at a time where the text allows.
#if defined(__SSE2__)
// One bit for each of the sixteen characters that can go on a word.
inline unsigned WordBits(__m128i x) {
    // A signed compare after a shift tests a range: c - low < count.
    const __m128i lower = _mm_or_si128(x, _mm_set1_epi8(0x20));
    const __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(lower, _mm_set1_epi8(char(128 - 'a'))),
                                          _mm_set1_epi8(char(-128 + 26)));
    const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(char(128 - '0'))),
                                         _mm_set1_epi8(char(-128 + 10)));
    const __m128i underscore = _mm_cmpeq_epi8(x, _mm_set1_epi8('_'));
    return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), underscore)));
}
#endif

const char* SkipWordCharacters(const char* p, const char* end) {
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const unsigned word = WordBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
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

// The end of a "//" comment: the first line end from p, or end.
const char* FindLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned ends = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\r')))));
        if (ends) return p + std::countr_zero(ends);
    }
#endif
    while (p < end && !IsLineEnd(*p)) ++p;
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

// The two-character symbols, as two lookups: the second characters are
// few enough for one bit each.
constexpr struct PairTable {
    std::uint8_t SecondBit[256];
    std::uint8_t Seconds[256];  // the bits of the characters that can follow this one
    constexpr PairTable() : SecondBit(), Seconds() {
        constexpr const char* kSymbols[] = {":=", "<=", ">=", "<>", "><", "<<", ">>", "..",
                                            ".)", "(.", "+=", "-=", "*=", "/=", "**", "@@"};
        int bits = 0;
        for (const char* pair : kSymbols) {
            std::uint8_t& bit = SecondBit[static_cast<unsigned char>(pair[1])];
            if (!bit) bit = std::uint8_t(1u << bits++);
            Seconds[static_cast<unsigned char>(pair[0])] |= bit;
        }
    }
} kPairs;

inline bool IsPairSymbol(char a, char b) {
    return (kPairs.Seconds[static_cast<unsigned char>(a)] & kPairs.SecondBit[static_cast<unsigned char>(b)]) != 0;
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

// The quotes in the run that starts at p.
std::size_t QuoteRun(const char* p, const char* end) {
    const char* q = p;
    while (q < end && *q == '\'') ++q;
    return std::size_t(q - p);
}

const char* SkipBlanksOnLine(const char* p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    return p;
}

// The end of the text block that opens at p, or nullptr when none opens
// there; end when it never closes.
const char* SkipTextBlock(const char* p, const char* end) {
    const std::size_t quotes = QuoteRun(p, end);
    if (quotes < 3 || quotes % 2 == 0) return nullptr;
    const char* q = SkipBlanksOnLine(p + quotes, end);
    if (q == end || !IsLineEnd(*q)) return nullptr;
    while (q < end) {
        q = FindLineEnd(q, end);
        if (q == end) break;
        q += (*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1;
        const char* first = SkipBlanksOnLine(q, end);
        if (QuoteRun(first, end) == quotes) return first + quotes;
    }
    return end;
}

}  // namespace

bool IsWord(const CodeToken& t, std::string_view word) {
    return t.Kind == TokenKind::Word && FoldedEqual(t.Text, word);
}

CodeTokenReader::CodeTokenReader(std::string_view text) {
    p_ = text.data();
    end_ = text.data() + CodeTextLength(text);
}

void CodeTokenReader::CountLines(const char* from, const char* to) {
    line_ += std::uint32_t(CountLineFeeds(from, to));
    // A CR ends a line too, unless the LF after it does (most texts have none).
    if (!std::memchr(from, '\r', std::size_t(to - from))) return;
    for (const char* q = from; q < to; ++q)
        if (*q == '\r' && (q + 1 == end_ || q[1] != '\n')) ++line_;
}

const char* CodeTokenReader::SkipPast(const char* from, std::string_view closer) {
#if defined(__SSE2__)
    // Most comments are "{ ... }" on one line: their end and their line ends
    // found in one pass, sixteen characters at a time, until a CR.
    if (closer.size() == 1) {
        std::uint32_t lines = 0;
        for (const char* p = from; end_ - p >= 16; p += 16) {
            const __m128i x = Load(p);
            const unsigned close = unsigned(_mm_movemask_epi8(Is(x, closer[0])));
            const unsigned before = close ? (close & -close) - 1 : 0xFFFF;  // the characters before it
            if (unsigned(_mm_movemask_epi8(Is(x, '\r'))) & before) break;
            lines += CountBits16(unsigned(_mm_movemask_epi8(Is(x, '\n'))) & before);
            if (close) {
                line_ += lines;
                return p + std::countr_zero(close) + 1;
            }
        }
        // From the start again, the general way.
    }
#endif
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
            p = FindLineEnd(p + 2, end_);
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
                if (const char* block = next == '\'' ? SkipTextBlock(p_, end_) : nullptr) {
                    t.Kind = TokenKind::TextBlock;
                    stop = block;
                    CountLines(p_, stop);
                    break;
                }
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

// SkipGap without the assembler's record of what the gap held: the same
// stops, the same lines. Blanks and line ends go sixteen at a time, their
// lines counted from a mask, so that a gap costs about as much whatever it
// holds; a CR, a comment and the last characters take the general loop.
[[gnu::always_inline]] inline void CodeTokenReader::SkipCodeGap() {
    const char* p = p_;
    // Mostly there is no gap at all, or one blank.
    if (end_ - p >= 2) {
        if (StartOf(*p) <= kPlainSymbol) return;
        if (*p == ' ' && StartOf(p[1]) <= kPlainSymbol) {
            p_ = p + 1;
            return;
        }
    }
    for (;;) {
#if defined(__SSE2__)
        if (end_ - p >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i lf = _mm_cmpeq_epi8(x, _mm_set1_epi8('\n'));
            const __m128i cr = _mm_cmpeq_epi8(x, _mm_set1_epi8('\r'));
            const __m128i blank = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'))),
                _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\v')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\f'))));
            const unsigned white = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(lf, cr), blank)));
            const unsigned n = unsigned(std::countr_one(white));
            const unsigned run = (1u << n) - 1;
            if ((unsigned(_mm_movemask_epi8(cr)) & run) == 0) {
                line_ += CountBits16(unsigned(_mm_movemask_epi8(lf)) & run);
                p += n;
                if (n == 16) continue;
                if (StartOf(*p) < kGapBrace) break;
            }
        }
#endif
        if (p == end_) break;
        switch (StartOf(*p)) {
            case kGapBlank:
                if (++p < end_ && Has(*p, kBlank)) p = SkipBlanks(p + 1, end_);
                continue;
            case kGapLf:
                ++p;
                ++line_;
                continue;
            case kGapCr:
                p += (p + 1 < end_ && p[1] == '\n') ? 2 : 1;
                ++line_;
                continue;
            case kGapBrace:
                if (p + 1 != end_ && p[1] == '$') break;
                p = SkipPast(p + 1, "}");
                continue;
            case kGapParen:
                if (end_ - p < 2 || p[1] != '*' || (p + 2 != end_ && p[2] == '$')) break;
                p = SkipPast(p + 2, "*)");
                continue;
            case kGapSlash:
                if (end_ - p < 2 || p[1] != '/') break;
                p = FindLineEnd(p + 2, end_);
                continue;
            default: break;
        }
        break;
    }
    p_ = p;
}

namespace {

// The length of the plain symbol at p, with at least three characters from
// p: as ReadToken reads it.
inline unsigned SymbolLength(const char* p) {
    const bool pair = IsPairSymbol(p[0], p[1]);
    return 1 + unsigned(pair) + unsigned(pair && p[0] == '.' && p[1] == '.' && p[2] == '.');
}

// Most tokens are words shorter than sixteen characters, symbols or whole
// numbers. When p
// and q both stand at one of those outside assembler and the two are the
// same, both go past it and the answer is true. Anything else is left to
// Next and SameToken: false, and neither has moved.
[[gnu::always_inline]] inline bool SameCommonTokens(const char*& p, const char* pEnd, const char*& q,
                                                    const char* qEnd) {
#if defined(__SSE2__)
    if (pEnd - p < 16 || qEnd - q < 16) return false;
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    unsigned n = unsigned(std::countr_one(WordBits(x)));
    if (n != unsigned(std::countr_one(WordBits(y)))) return false;
    unsigned same;
    if (n != 0 && Has(*p, kDigit)) {
        // A whole number: its digits, unless a fraction or an exponent may follow.
        const __m128i digit = _mm_set1_epi8(char(-128 + 10)), shift = _mm_set1_epi8(char(128 - '0'));
        n = unsigned(std::countr_one(unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(_mm_add_epi8(x, shift), digit)))));
        if (n == 16 || n != unsigned(std::countr_one(unsigned(
                                 _mm_movemask_epi8(_mm_cmplt_epi8(_mm_add_epi8(y, shift), digit))))))
            return false;
        if (p[n] == '.' || (p[n] | 0x20) == 'e' || q[n] == '.' || (q[n] | 0x20) == 'e') return false;
        same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
    } else if (n != 0) {
        // Setting 0x20 folds the case of letters and leaves digits alone;
        // "_" becomes DEL, which no word holds.
        const __m128i case20 = _mm_set1_epi8(0x20);
        same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(x, case20), _mm_or_si128(y, case20))));
        // "asm" changes how what follows reads: Next takes it.
        if (n == 3 && (p[0] | 0x20) == 'a' && (p[1] | 0x20) == 's' && (p[2] | 0x20) == 'm') return false;
        // A long word, sixteen characters at a time.
        for (unsigned whole = 0; n == 16;) {
            if (same != 0xFFFF) return false;
            whole += 16;
            if (pEnd - p - whole < 16 || qEnd - q - whole < 16) return false;
            const __m128i more = Load(p + whole), other = Load(q + whole);
            n = unsigned(std::countr_one(WordBits(more)));
            if (n != unsigned(std::countr_one(WordBits(other)))) return false;
            same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(more, case20), _mm_or_si128(other, case20))));
            if (n < 16) {
                const unsigned token = (1u << n) - 1;
                if ((same & token) != token) return false;
                p += whole + n;
                q += whole + n;
                return true;
            }
        }
    } else {
        // A "(" or "/" the gap has not taken is a symbol, but for the "(*$"
        // of a directive.
        const Start kind = StartOf(*p);
        if (kind != kPlainSymbol && kind != kGapSlash && (kind != kGapParen || p[1] == '*' || q[1] == '*'))
            return false;
        n = SymbolLength(p);
        if (n != SymbolLength(q)) return false;
        same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
    }
    const unsigned token = (1u << n) - 1;
    if ((same & token) != token) return false;
    p += n;
    q += n;
    return true;
#else
    return false;
#endif
}

#if defined(__SSE2__)
// A-Z to a-z, the rest as it is.
inline __m128i FoldCase(__m128i x) {
    const __m128i upper = _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(char(128 - 'A'))),
                                         _mm_set1_epi8(char(-128 + 26)));
    return _mm_or_si128(x, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
}
#endif

// The characters that may go on a token (Right) or be gone on by the one
// before them (Left): most places where a token ends fail one of the two.
constexpr struct JoinTable {
    bool Right[256], Left[256];
    constexpr JoinTable() : Right(), Left() {
        for (int c = 0; c < 256; ++c) {
            const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                              (c >= '0' && c <= '9');
            Right[c] = Left[c] = word;
        }
        for (const char c : {':', '<', '>', '.', '(', '+', '-', '*', '/', '@', '&', '$', '%', '#'})
            Right[static_cast<unsigned char>(c)] = true;
        for (const char c : {'=', '>', '<', '.', ')', '*', '@', '/', '+', '-', '$', '&', '%'})
            Left[static_cast<unsigned char>(c)] = true;
    }
} kJoins;

// Whether t[k] may go on the token that holds t[k - 1], for t read from a
// token start at t[0] with no string, comment, directive or CR before k
// (k >= 1). False only where the token surely ends at k, whatever follows:
// then what ReadToken and the gap loop look at past k is nothing. The
// "//" and "(*" of a comment count as joined, so that a comment begun at
// k - 1 in one text keeps the place from being an end.
[[gnu::always_inline]] inline bool MayJoin(const char* t, std::size_t k) {
    const char a = t[k - 1], b = t[k];
    if (!kJoins.Right[static_cast<unsigned char>(a)] || !kJoins.Left[static_cast<unsigned char>(b)])
        return false;
    if (Has(a, kLetter | kDigit) && Has(b, kLetter | kDigit)) return true;
    if (IsPairSymbol(a, b)) return true;  // ".." and so "..." too
    switch (a) {
        case '.': return Has(b, kDigit);                        // a fraction
        // A number's base, or "#" before one: "#$0D", "#%1101".
        case '&': case '$': case '%': case '#':
            return Has(b, kLetter | kDigit) || b == '$' || b == '&' || b == '%';
        case '/': return b == '/';
        case '(': return b == '*';
        case 'e': case 'E': return b == '+' || b == '-';        // an exponent's sign
        case '+': case '-': return Has(b, kDigit) && k >= 2 && (t[k - 2] | 0x20) == 'e';
        default: return Has(a, kDigit) && b == '.';
    }
}

// Where p and q, both at the first character of a token outside
// assembler, begin with the same characters (case folded), none of which
// can begin a string, a comment, a directive or "asm", or be a CR, the two
// read to the same tokens up to the last place in that stretch, or just
// after it, where a token ends in both: a formatted text mostly differs
// from its source only in the gaps between tokens and in letter case. Both
// go there, their lines on by the line ends passed, and the answer is true;
// false when there is no such place.
[[gnu::always_inline]] inline bool SameStretch(const char*& p, const char* pEnd, const char*& q,
                                               const char* qEnd, std::uint32_t& pLine, std::uint32_t& qLine) {
#if defined(__SSE2__)
    // Each block looks two characters past itself, and the end one more.
    const std::size_t room = std::size_t(std::min(pEnd - p, qEnd - q));
    std::size_t r = 0;            // the characters alike
    std::uint32_t ends = 0;       // the line ends among them
    const __m128i case20 = _mm_set1_epi8(0x20);
    for (;; r += 16) {
        if (r + 18 > room) break;
        const __m128i x = Load(p + r), next = Load(p + r + 1);
        const __m128i unsafe = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(Is(x, '\''), Is(x, '{')), Is(x, '\r')),
            _mm_or_si128(_mm_or_si128(_mm_and_si128(Is(x, '('), Is(next, '*')),
                                      _mm_and_si128(Is(x, '/'), Is(next, '/'))),
                         // Setting 0x20 matches a letter in either case, and nothing else.
                         _mm_and_si128(_mm_and_si128(Is(_mm_or_si128(x, case20), 'a'),
                                                     Is(_mm_or_si128(next, case20), 's')),
                                       Is(_mm_or_si128(Load(p + r + 2), case20), 'm'))));
        const unsigned same = unsigned(_mm_movemask_epi8(
            _mm_andnot_si128(unsafe, _mm_cmpeq_epi8(FoldCase(x), FoldCase(Load(q + r))))));
        unsigned lineEnds = unsigned(_mm_movemask_epi8(Is(x, '\n')));
        if (same != 0xFFFF) {
            const unsigned n = unsigned(std::countr_one(same));
            lineEnds &= (1u << n) - 1;
            r += n;
        }
        ends += CountBits16(lineEnds);
        if (same != 0xFFFF) break;
    }
    // At r the texts may differ, so both must end a token there; before it
    // they are alike, so p tells for both.
    if (r == 0) return false;
    std::size_t k = r;
    // Mostly a word or a symbol ends there with nothing that may go on it:
    // one test for both texts.
    const auto right = [](char c) { return kJoins.Right[static_cast<unsigned char>(c)]; };
    const auto left = [](char c) { return kJoins.Left[static_cast<unsigned char>(c)]; };
    if (right(p[k - 1]) && (left(p[k]) || left(q[k])) && (MayJoin(p, k) || MayJoin(q, k)))
        do --k; while (k != 0 && MayJoin(p, k));
    if (k == 0) return false;
    for (const char* c = p + k; c != p + r; ++c) ends -= *c == '\n';
    p += k;
    q += k;
    pLine += ends;
    qLine += ends;
    return true;
#else
    return false;
#endif
}

}  // namespace

bool ReadWhileSame(CodeTokenReader& x, CodeTokenReader& y, TokenPair& at, std::size_t pauseAfter) {
    const char* const from = x.p_;
    for (;;) {
        if (!x.inAsm_ && !y.inAsm_ && !x.held_ && !y.held_) {
            do {
                x.SkipCodeGap();
                y.SkipCodeGap();
            } while ((SameStretch(x.p_, x.end_, y.p_, y.end_, x.line_, y.line_) ||
                      SameCommonTokens(x.p_, x.end_, y.p_, y.end_)) &&
                     std::size_t(x.p_ - from) < pauseAfter);
        }
        at.MoreA = x.Next(at.A);
        at.MoreB = y.Next(at.B);
        if (!at.MoreA || !at.MoreB || !SameToken(at.A, at.B)) return true;
        if (std::size_t(x.p_ - from) >= pauseAfter) return false;
    }
}

std::optional<TextOffsets> DifferenceBesideLineEnds(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsLineEnd(a[i]) && IsLineEnd(b[j])) {
            i += (a[i] == '\r' && i + 1 < a.size() && a[i + 1] == '\n') ? 2 : 1;
            j += (b[j] == '\r' && j + 1 < b.size() && b[j + 1] == '\n') ? 2 : 1;
        } else if (a[i] == b[j]) {
            ++i;
            ++j;
        } else {
            return TextOffsets{i, j};
        }
    }
    if (i == a.size() && j == b.size()) return std::nullopt;
    return TextOffsets{i, j};
}

bool SameToken(const CodeToken& a, const CodeToken& b) {
    if (a.Kind != b.Kind || a.BlankBefore != b.BlankBefore) return false;
    switch (a.Kind) {
        case TokenKind::String: return a.Text == b.Text;
        case TokenKind::TextBlock: return !DifferenceBesideLineEnds(a.Text, b.Text);
        case TokenKind::Directive: return SameNormalised(a.Text, b.Text);
        case TokenKind::LineEnd: return true;
        default: return FoldedEqual(a.Text, b.Text);
    }
}

}  // namespace korvelin::verify
