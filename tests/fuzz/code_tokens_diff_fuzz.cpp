// Compares two texts by the in-step reading that skips what reads alike in
// both (ReadWhileSame, behind CompareCodeTokens) and by its definition: one
// token after the other from each text, each pair compared with SameToken.
// Both must stop at the same pair of tokens on the same lines, and so must
// the paused reading korvelin-fmt uses on large files, and the reading of
// a second text that is still being written, given a piece at a time
// (what is not yet written poisoned, so that the sanitizer sees a reader
// look at it). The input is a text;
// its first byte picks how the second text is made from it: after a 0xFF
// byte as it stands, or the text re-laid as a formatter would (other blanks
// and line ends between tokens, other letter case) with now and then a byte
// changed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sanitizer/asan_interface.h>
#include <string>
#include <string_view>

#include "code_token_reader.h"
#include "code_tokens.h"
#include "growing_text.h"

using namespace korvelin::verify;

namespace {

[[noreturn]] void Fail(const char* what, std::string_view a, std::string_view b) {
    std::fprintf(stderr, "code_tokens_diff_fuzz: %s\n", what);
    std::fprintf(stderr, "--- first\n%.*s\n--- second\n%.*s\n", int(a.size()), a.data(), int(b.size()), b.data());
    std::abort();
}

// The first text re-laid, driven by a small generator seeded from the input.
std::string Relaid(std::string_view text, std::uint32_t seed) {
    std::string out;
    std::uint32_t state = seed * 2654435761u + 1;
    const auto next = [&] { return (state = state * 1103515245u + 12345u) >> 16; };
    for (const char c : text) {
        const std::uint32_t r = next();
        if (c == ' ' || c == '\n') {
            switch (r % 8) {
                case 0: out += "\n    "; break;
                case 1: out += "  "; break;
                case 2: out += c == ' ' ? "\n" : " "; break;
                case 3: if (c == ' ') break; [[fallthrough]];
                default: out += c; break;
            }
            continue;
        }
        char d = c;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) d = r % 3 == 0 ? char(c ^ 0x20) : c;
        if (r % 97 == 0) {
            const char kInto[] = " \n:=.;'{}(*)/$#&%e+1aZ\r";
            d = kInto[(r >> 7) % (sizeof kInto - 1)];
        }
        if (r % 89 != 0) out += d;  // now and then a byte left out
        if (r % 83 == 0) out += ' ';  // or a blank put in
    }
    return out;
}

// Where reading token after token stops: the first pair that differs, or
// the end of one or both texts; the lines reached besides.
struct Stop {
    TokenPair At;
    std::uint32_t LineA = 0, LineB = 0;
};

Stop ReadTokenByToken(std::string_view a, std::string_view b) {
    CodeTokenReader x(a), y(b);
    Stop stop;
    TokenPair& at = stop.At;
    do {
        at.MoreA = x.Next(at.A);
        at.MoreB = y.Next(at.B);
    } while (at.MoreA && at.MoreB && SameToken(at.A, at.B));
    stop.LineA = x.Line();
    stop.LineB = y.Line();
    return stop;
}

bool SameTokenRead(const CodeToken& s, const CodeToken& t) {
    return s.Text.data() == t.Text.data() && s.Text.size() == t.Text.size() && s.Line == t.Line &&
           s.Kind == t.Kind && s.BlankBefore == t.BlankBefore;
}

bool SameStop(const Stop& s, const Stop& t) {
    if (s.At.MoreA != t.At.MoreA || s.At.MoreB != t.At.MoreB) return false;
    if (s.At.MoreA && !SameTokenRead(s.At.A, t.At.A)) return false;
    if (s.At.MoreB && !SameTokenRead(s.At.B, t.At.B)) return false;
    // Where a text ended, the line it ended on is part of the message.
    return (s.At.MoreA || s.LineA == t.LineA) && (s.At.MoreB || s.LineB == t.LineB);
}

// a and b read in step, b written piece bytes at a time into a buffer of
// its own, where the readers may look only as far as they have been told.
Stop ReadWhileWritten(std::string_view a, std::string_view b, std::size_t piece) {
    const std::unique_ptr<char[]> buffer(new char[b.size() + 1]);
    char* data = buffer.get();
    b.copy(data, b.size());
    ASAN_POISON_MEMORY_REGION(data, b.size() + 1);
    GrowingText text(data);
    CodeTokenReader x(a), y(std::string_view(data, 0));
    Stop stop;
    for (std::size_t written = 0;;) {
        ASAN_UNPOISON_MEMORY_REGION(data, written);
        text.Written(written, written == b.size());
        ASAN_POISON_MEMORY_REGION(text.End(), std::size_t(data + b.size() + 1 - text.End()));
        const InStep step = ReadWhileSameSoFar(x, y, text, stop.At, piece);
        if (step == InStep::Answered) break;
        if (step == InStep::WantsMore) {
            if (text.Final()) Fail("a whole text wants more", a, b);
            written = std::min(b.size(), written + piece);
        }
    }
    ASAN_UNPOISON_MEMORY_REGION(data, b.size() + 1);
    // The tokens found point into the buffer: moved to b for the comparison.
    if (stop.At.MoreB) stop.At.B.Text = b.substr(std::size_t(stop.At.B.Text.data() - data), stop.At.B.Text.size());
    stop.LineA = x.Line();
    stop.LineB = y.Line();
    return stop;
}

// The line ends before offset in a token's text, as the reader counts them.
std::uint32_t LineEndsBefore(std::string_view text, std::size_t offset) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < offset; ++i)
        n += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    return n;
}

void Check(std::string_view a, std::string_view b, std::size_t pause) {
    const Stop expected = ReadTokenByToken(a, b);
    const bool differ = expected.At.MoreA || expected.At.MoreB;
    const auto difference = CompareCodeTokens(a, b);
    if (difference.has_value() != differ) Fail("the verdict differs", a, b);
    // Two text blocks that differ are placed on the line where they part.
    std::uint32_t intoA = 0, intoB = 0;
    if (expected.At.MoreA && expected.At.MoreB && expected.At.A.Kind == TokenKind::TextBlock &&
        expected.At.B.Kind == TokenKind::TextBlock) {
        const TextOffsets where = *DifferenceBesideLineEnds(expected.At.A.Text, expected.At.B.Text);
        intoA = LineEndsBefore(expected.At.A.Text, where.A);
        intoB = LineEndsBefore(expected.At.B.Text, where.B);
    }
    if (difference && difference->SourceLine != (expected.At.MoreA ? expected.At.A.Line + intoA : expected.LineA))
        Fail("the difference is placed on another source line", a, b);
    if (difference && difference->FormattedLine != (expected.At.MoreB ? expected.At.B.Line + intoB : expected.LineB))
        Fail("the difference is placed on another formatted line", a, b);
    for (const std::size_t pauseAfter : {std::numeric_limits<std::size_t>::max(), pause}) {
        // In one call, and as korvelin-fmt reads two large files: in pieces.
        CodeTokenReader x(a), y(b);
        Stop stop;
        while (!ReadWhileSame(x, y, stop.At, pauseAfter)) {
        }
        stop.LineA = x.Line();
        stop.LineB = y.Line();
        if (!SameStop(stop, expected)) Fail("the in-step reading stops elsewhere", a, b);
    }
    if (!SameStop(ReadWhileWritten(a, b, pause), expected))
        Fail("the reading of a text being written stops elsewhere", a, b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    // Exact-size copies, so that the sanitizer sees any read beyond them.
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t pause = 1 + mode % 48;
    if (mode & 1) {
        const std::size_t split = input.find('\xff');
        const std::string a(input.substr(0, split));
        const std::string b(split == std::string::npos ? std::string() : input.substr(split + 1));
        Check(a, b, pause);
        Check(b, a, pause);
        return 0;
    }
    const std::string b = Relaid(input, mode);
    Check(input, b, pause);
    Check(b, input, pause);
    return 0;
}
