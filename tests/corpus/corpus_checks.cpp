/*
 * Turns the first difference between a source and its formatted text into a Fault: a short cause
 * to match on and a detail to read. TokenFault and ByteFault take the verdict and the detail from
 * a comparer, then walk both texts again just to classify the difference. UnitLayoutFault measures
 * columns in the formatted tokens, and BlockMessageFault scans message lines without looking at
 * any source. Nothing is kept between calls, and an empty optional means the check passed.
 */
#include "corpus_checks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "code_digest.h"
#include "code_token_reader.h"
#include "code_tokens.h"

namespace korvelin::corpus {

bool ReadWholeFile(const std::string& path, std::string& text) {
    // Binary mode rules out line-end translation. When the open fails, text keeps its old
    // contents.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

namespace {

using verify::CodeToken;
using verify::TokenKind;

using verify::IsWord;

// What kind of code the first differing source token is.
std::string TokenCause(std::string_view source, std::string_view formatted) {
    const auto a = verify::ReadCodeTokens(source), b = verify::ReadCodeTokens(formatted);
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && verify::SameToken(a[i], b[i])) ++i;
    // The source ran out first, so what differs exists only in the formatted text: "a" against
    // "A;" stops at i = 1. This return also keeps a[i] below in range.
    if (i == a.size()) return "added";
    const CodeToken& t = a[i];
    // Tested before the kind, so a '.' that lost its blank in "jne .L1" counts as asm and not as a
    // symbol. The formatted text may have ended already, hence the bound on i.
    if (t.Kind == TokenKind::LineEnd || t.BlankBefore || (i < b.size() && b[i].BlankBefore))
        return "asm";
    switch (t.Kind) {
        case TokenKind::Number: return t.Text[0] == '%' || t.Text[0] == '&' ? "literal" : "number";
        case TokenKind::Word: return t.Text[0] == '&' ? "escaped" : "word";
        case TokenKind::String: return "string";
        case TokenKind::Directive: return "directive";
        default: break;
    }
    // The source token decides: "+=" formatted as "+ =" differs at "+=", which is found here. Text
    // outside this table ends as "symbol", apart from a lone quote.
    static constexpr std::string_view kOperators[] = {"+=", "-=", "*=", "/=", "<<", ">>", "><", "**"};
    if (std::find(std::begin(kOperators), std::end(kOperators), t.Text) != std::end(kOperators))
        return "operator";
    return t.Text == "'" ? "string" : "symbol";
}

std::string CharacterName(char c) {
    // A plain char may be signed. Without the cast, byte E4 would be negative and print with
    // leading F digits instead of as "xE4".
    const unsigned char u = static_cast<unsigned char>(c);
    if (u > ' ' && u < 127) return std::string(1, c);
    char hex[8];
    std::snprintf(hex, sizeof hex, "x%02X", u);
    return hex;
}

// The column of the token in its line of text (0 at the line start).
std::size_t Column(std::string_view text, const CodeToken& t) {
    // Valid only when t was read from this same text, because its view must point into that
    // buffer.
    const std::size_t at = std::size_t(t.Text.data() - text.data());
    if (at == 0) return 0;
    // With "Interface\n  Implementation" the token is at 12 and the line end at 9, so the column
    // is 12 - 9 - 1 = 2. The return for 0 above keeps at - 1 from wrapping round.
    const std::size_t lineEnd = text.find_last_of("\r\n", at - 1);
    return lineEnd == std::string_view::npos ? at : at - lineEnd - 1;
}

}  // namespace

std::optional<Fault> TokenFault(std::string_view source, std::string_view formatted) {
    const auto d = verify::CompareCodeTokens(source, formatted);
    if (!d) return std::nullopt;
    return Fault{TokenCause(source, formatted), "line " + std::to_string(d->SourceLine) +
                                                    " (formatted line " +
                                                    std::to_string(d->FormattedLine) + "): " + d->What};
}

std::optional<Fault> ByteFault(std::string_view source, std::string_view formatted) {
    const std::string difference = CompareCode(source, formatted);
    if (difference.empty()) return std::nullopt;
    const std::string a = NonBlankCharacters(ReadableInput(source)), b = NonBlankCharacters(formatted);
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    // A source character left over is named, as '!' is for "a!b" against "ab". If only the
    // formatted text goes on, something was added. If both end together the characters agree, and
    // just the word boundaries moved, as in "a b" against "AB".
    const std::string cause = at.first != a.end() ? CharacterName(*at.first)
                              : at.second != b.end() ? "added"
                                                     : "words";
    return Fault{cause, difference};
}

bool IsUnitWithImplementation(std::string_view source) {
    const auto in = verify::ReadCodeTokens(source);
    // Directives may stand before the unit heading, so the first other token decides.
    const auto first = std::find_if(in.begin(), in.end(),
                                    [](const CodeToken& t) { return t.Kind != TokenKind::Directive; });
    return first != in.end() && IsWord(*first, "unit") &&
           std::any_of(in.begin(), in.end(), [](const CodeToken& t) { return IsWord(t, "implementation"); });
}

std::optional<Fault> UnitLayoutFault(std::string_view source, std::string_view formatted) {
    // The source decides whether the check applies, so damage to the formatted heading cannot
    // switch it off.
    if (!IsUnitWithImplementation(source)) return std::nullopt;

    const auto out = verify::ReadCodeTokens(formatted);
    const CodeToken* finalEnd = nullptr;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (IsWord(out[i], "implementation") && Column(formatted, out[i]) != 0)
            return Fault{"implementation", "IMPLEMENTATION at column " +
                                               std::to_string(Column(formatted, out[i])) +
                                               " of formatted line " + std::to_string(out[i].Line)};
        // Each match replaces the one before, so the last "end" followed by "." is the one
        // measured after the loop.
        if (IsWord(out[i], "end") && i + 1 < out.size() && out[i + 1].Text == ".") finalEnd = &out[i];
    }
    if (finalEnd && Column(formatted, *finalEnd) != 0)
        return Fault{"end", "END. at column " + std::to_string(Column(formatted, *finalEnd)) +
                                " of formatted line " + std::to_string(finalEnd->Line)};
    return std::nullopt;
}

std::optional<Fault> BlockMessageFault(std::string_view messages) {
    for (std::size_t start = 0; start < messages.size();) {
        // A last line without '\n' gives npos, which min turns into the text's size. start then
        // passes the size and the loop ends.
        const std::size_t end = std::min(messages.find('\n', start), messages.size());
        const std::string_view line = messages.substr(start, end - start);
        start = end + 1;
        for (const std::string_view kind : {"expected", "unexpected"}) {
            const std::size_t at = line.find("\" " + std::string(kind) + (kind == "expected" ? " before " : ": "));
            // at is the quote that closes the word, and the search backwards from at - 1 finds the
            // one that opens it. For "END" expected before "ELSE" that yields END, hence
            // "end-expected". A closing quote at position 0 has no partner and is skipped.
            const std::size_t open =
                at == std::string_view::npos || at == 0 ? std::string_view::npos : line.rfind('"', at - 1);
            if (open == std::string_view::npos) continue;
            std::string word(line.substr(open + 1, at - open - 1));
            for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
            return Fault{word + "-" + std::string(kind), std::string(line)};
        }
    }
    return std::nullopt;
}

}  // namespace korvelin::corpus
