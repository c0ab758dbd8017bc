/*
 * Lists the tokens of a text, or reports where two texts first read differently. Both paths go
 * through CodeTokenReader: the comparison moves two readers in step with ReadWhileSame, then hands
 * the pair they stopped at, and the readers themselves, to DifferenceAt for the lines and the
 * wording.
 */
#include "code_tokens.h"

#include <algorithm>

#include "code_token_reader.h"

namespace korvelin::verify {

namespace {

std::string Shown(const CodeToken& t) {
    if (t.Kind == TokenKind::LineEnd) return "a line end";
    constexpr std::size_t kLongest = 40;
    std::string text(t.Text.substr(0, kLongest));
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return "'" + text + (t.Text.size() > kLongest ? "...'" : "'");
}

// Expects a pair that SameToken rejects. Giving b the blank flag of a and comparing again shows
// whether the blank alone differs: for "jne .Ldiff" against "jne.Ldiff" the dots then match, so
// the blank is reported and not the token.
std::string Describe(const CodeToken& a, const CodeToken& b) {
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
    // Without a Ctrl-Z, find gives npos and min keeps the length up to the NUL.
    return std::min(beforeNul.size(), beforeNul.find('\x1a'));
}

std::optional<CodeDifference> DifferenceAt(const CodeTokenReader& a, const CodeTokenReader& b,
                                          const TokenPair& at) {
    if (!at.MoreA && !at.MoreB) return std::nullopt;
    // A text that has ended has no token to take a line from, so the line its reader reached
    // stands in.
    if (!at.MoreA) return CodeDifference{a.Line(), at.B.Line, Shown(at.B) + " was added"};
    if (!at.MoreB) return CodeDifference{at.A.Line, b.Line(), Shown(at.A) + " was lost"};
    return CodeDifference{at.A.Line, at.B.Line, Describe(at.A, at.B)};
}

std::vector<CodeToken> ReadCodeTokens(std::string_view text) {
    std::vector<CodeToken> tokens;
    tokens.reserve(text.size() / 6);
    CodeTokenReader reader(text);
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
