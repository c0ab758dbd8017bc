/*
 * Turns two Pascal texts into a verdict on whether their tokens are the same, and words the first
 * difference for a person to read. CompareCodeTokens lets two readers run in step until their
 * tokens part, and DifferenceAt makes a message and two line numbers from where they stopped.
 * Callers that step the readers themselves can call DifferenceAt directly, once the stepping has
 * reached its answer.
 */
#include "code_tokens.h"

#include <algorithm>

#include "code_token_reader.h"

namespace korvelin::verify {

namespace {

// Keeps a message to one short line: at most 40 bytes of the token, with its line breaks turned to
// blanks.
std::string Shown(const CodeToken& t) {
    if (t.Kind == TokenKind::LineEnd) return "a line end";
    constexpr std::size_t kLongest = 40;
    std::string text(t.Text.substr(0, kLongest));
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return "'" + text + (t.Text.size() > kLongest ? "...'" : "'");
}

// Lines counted as the reader counts them: CR LF, CR and LF each end one.
std::uint32_t LinesIn(std::string_view text) {
    std::uint32_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
    return lines;
}

// The line of a text block's at offset in it, as a token of its own.
CodeToken LineOfBlock(const CodeToken& block, std::size_t offset) {
    // No line end lies between start and offset, so the search for the end can begin at offset.
    const std::string_view before = block.Text.substr(0, offset);
    const std::size_t start = before.find_last_of("\r\n") + 1;  // npos + 1 is 0
    const std::size_t end = block.Text.find_first_of("\r\n", offset);
    return CodeToken{block.Text.substr(start, end == std::string_view::npos ? end : end - start),
                     block.Line + LinesIn(before), TokenKind::String, false};
}

std::string Describe(const CodeToken& a, const CodeToken& b) {
    // With the blank flags levelled, tokens that still match differ in the blank alone.
    CodeToken withoutBlank = b;
    withoutBlank.BlankBefore = a.BlankBefore;
    if (SameToken(a, withoutBlank))
        return a.BlankBefore ? "the blank before " + Shown(a) + " was lost"
                             : "a blank came before " + Shown(a);
    return Shown(a) + " became " + Shown(b);
}

}  // namespace

std::size_t CodeTextLength(std::string_view text) {
    const std::string_view beforeNul = text.substr(0, text.find('\0'));
    // A find without a hit gives npos, the largest size, so min falls back to the whole length.
    return std::min(beforeNul.size(), beforeNul.find('\x1a'));
}

std::optional<CodeDifference> DifferenceAt(const CodeTokenReader& a, const CodeTokenReader& b,
                                          const TokenPair& at) {
    // A text that has run out has no token to take a line from, so its reader's line stands in.
    if (!at.MoreA && !at.MoreB) return std::nullopt;
    if (!at.MoreA) return CodeDifference{a.Line(), at.B.Line, Shown(at.B) + " was added"};
    if (!at.MoreB) return CodeDifference{at.A.Line, b.Line(), Shown(at.A) + " was lost"};
    if (at.A.Kind == TokenKind::TextBlock && at.B.Kind == TokenKind::TextBlock) {
        // Named by the line of the block where they part.
        const TextOffsets where = *DifferenceBesideLineEnds(at.A.Text, at.B.Text);
        const CodeToken lineA = LineOfBlock(at.A, where.A), lineB = LineOfBlock(at.B, where.B);
        return CodeDifference{lineA.Line, lineB.Line,
                              "in a text block, " + Shown(lineA) + " became " + Shown(lineB)};
    }
    return CodeDifference{at.A.Line, at.B.Line, Describe(at.A, at.B)};
}

std::vector<CodeToken> ReadCodeTokens(std::string_view text) {
    std::vector<CodeToken> tokens;
    tokens.reserve(text.size() / 6);
    CodeTokenReader reader(text);
    // The tokens are views, so the text must outlive them.
    for (CodeToken t; reader.Next(t);) tokens.push_back(t);
    return tokens;
}

std::optional<CodeDifference> CompareCodeTokens(std::string_view source,
                                                std::string_view formatted) {
    CodeTokenReader x(source), y(formatted);
    TokenPair at;
    ReadWhileSame(x, y, at);
    return DifferenceAt(x, y, at);
}

}  // namespace korvelin::verify
