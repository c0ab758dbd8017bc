#include "code_tokens.h"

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

std::string Describe(const CodeToken& a, const CodeToken& b) {
    CodeToken withoutBlank = b;
    withoutBlank.BlankBefore = a.BlankBefore;
    if (SameToken(a, withoutBlank))
        return a.BlankBefore ? "the blank before " + Shown(a) + " was lost"
                             : "a blank came before " + Shown(a);
    return Shown(a) + " became " + Shown(b);
}

}  // namespace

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
    CodeToken a, b;
    for (;;) {
        const bool moreA = x.Next(a), moreB = y.Next(b);
        if (!moreA && !moreB) return std::nullopt;
        if (!moreA) return CodeDifference{x.Line(), b.Line, Shown(b) + " was added"};
        if (!moreB) return CodeDifference{a.Line, y.Line(), Shown(a) + " was lost"};
        if (!SameToken(a, b)) return CodeDifference{a.Line, b.Line, Describe(a, b)};
    }
}

}  // namespace korvelin::verify
