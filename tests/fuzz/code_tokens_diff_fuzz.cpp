// Compares two texts with the token reader and with the reader as it was
// before its in-step loop was rewritten (verify/tests/reference_*): both
// must give the same verdict, message and lines, and so must the paused
// reading korvelin-fmt uses on large files. The input is a text; its first
// byte picks how the second text is made from it: after a 0xFF byte as it
// stands, or the text re-laid as a formatter would (other blanks and line
// ends between tokens, other letter case) with now and then a byte changed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "code_token_reader.h"
#include "code_tokens.h"
#include "reference_code_tokens.h"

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

void Check(std::string_view a, std::string_view b, std::size_t pause) {
    const auto now = CompareCodeTokens(a, b);
    const auto before = reference::CompareCodeTokens(a, b);
    if (now.has_value() != before.has_value()) Fail("the verdict differs", a, b);
    if (now && (now->What != before->What || now->SourceLine != before->SourceLine ||
                now->FormattedLine != before->FormattedLine)) {
        std::fprintf(stderr, "now %u/%u %s, before %u/%u %s\n", now->SourceLine, now->FormattedLine,
                     now->What.c_str(), before->SourceLine, before->FormattedLine, before->What.c_str());
        Fail("the difference is told otherwise", a, b);
    }
    // As korvelin-fmt reads two large files: in pieces, the source line kept.
    CodeTokenReader x(a), y(b);
    TokenPair at;
    while (!ReadWhileSame(x, y, at, pause)) {
    }
    if ((at.MoreA || at.MoreB) != before.has_value()) Fail("the paused verdict differs", a, b);
    if (before && (at.MoreA ? at.A.Line : x.Line()) != before->SourceLine)
        Fail("the paused reading stops on another line", a, b);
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
