#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "code_tokens.h"
#include "growing_text.h"

namespace korvelin::verify {
namespace {

// The difference of a and b as found while b is written piece bytes at a
// time, each piece read as far as it allows before the next comes.
std::optional<CodeDifference> CompareWhileWritten(std::string_view a, std::string_view b, std::size_t piece) {
    GrowingText text(b.data());
    CodeTokenReader x(a), y(b.substr(0, 0));
    TokenPair at;
    for (std::size_t written = 0;;) {
        text.Written(written, written == b.size());
        switch (ReadWhileSameSoFar(x, y, text, at, 4)) {
            case InStep::Answered: return DifferenceAt(x, y, at);
            case InStep::Paused: break;
            case InStep::WantsMore:
                written = std::min(b.size(), written + piece);
                break;
        }
    }
}

// What is written so far is cut just after its last line end: tokens and
// gaps that the cut would change are read again once more is written.
TEST(GrowingText, ReadsAsTheWholeTextWhateverThePieces) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"begin x := 1; y := 2; end.", "begin\n  x := 1;\n  y := 2;\nend.\n"},
        {"begin x := 1; y := 2; end.", "begin\n  x := 1;\n  y := 3;\nend.\n"},
        {"x := 'a b'; { a\ncomment } y;", "x := 'a b';\n{ a\ncomment }\ny;\n"},
        {"x := 'a b'; y;", "x := 'a\nb';\ny;\n"},             // a string cut by a line end
        {"x; { never closed\ny;", "x;\n{ never closed\ny;\n"},
        {"x; { never closed\ny;", "x;\n{ never closed\ny;\nz;\n"},
        {"x; // to the end\ny;", "x; // to the end\ny;\n"},
        {"a\r\nb\r\nc := 1", "a\r\nb\r\nc := 2\r\n"},             // CRLF, maybe cut between CR and LF
        {"a\rb\rc := 1", "a\rb\rc := 2\r"},                       // CR alone
        {"a\nb := 1;", std::string_view("a\nb := 1;\n\0c\n", 13)},  // the text ends at a NUL
        {"a\nb := 1;\n", "a\nb := 1;\n\x1a" "c\n"},
        {"asm\n mov eax, 1\n nop\nend;", "asm\n mov eax, 1\n nop\nend;\n"},
        {"asm\n mov eax,1\n nop\nend;", "asm\n mov eax, 1\n nop\nend;\n"},
        {"x := 1.5e3 + $ff;", "x := 1.5e3\n + $ff;\n"},
        {"x := y;", ""},
        {"", "x\n"},
    };
    for (const auto& [source, formatted] : cases) {
        const auto whole = CompareCodeTokens(source, formatted);
        for (std::size_t piece = 1; piece <= formatted.size() + 1; ++piece) {
            const auto found = CompareWhileWritten(source, formatted, piece);
            ASSERT_EQ(found.has_value(), whole.has_value()) << formatted << " in pieces of " << piece;
            if (!whole) continue;
            EXPECT_EQ(found->SourceLine, whole->SourceLine) << formatted << " in pieces of " << piece;
            EXPECT_EQ(found->FormattedLine, whole->FormattedLine) << formatted << " in pieces of " << piece;
            EXPECT_EQ(found->What, whole->What) << formatted << " in pieces of " << piece;
        }
    }
}

}  // namespace
}  // namespace korvelin::verify
