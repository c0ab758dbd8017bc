/*
 * Decides whether formatted text still carries the code of its source. CompareCode cuts the source
 * at its end mark, reduces both texts to folded characters and compares those, then splits both
 * into words and compares them. The second pass is needed because the first ignores blanks: "x as
 * y" and "XAsY" have the same characters but different words. The result is empty or describes the
 * first difference.
 */
#include "code_digest.h"

#include <algorithm>

namespace korvelin::corpus {

namespace {

// Plain ranges keep the result independent of the locale, and bytes above ASCII count as neither
// letters nor digits.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string Excerpt(std::string_view s, std::size_t at) {
    // Shows up to 30 characters before the difference and 30 from it on: at 100 the excerpt starts
    // at 70. The position may equal the length, which substr accepts.
    const std::size_t from = at < 30 ? 0 : at - 30;
    return "\"" + std::string(s.substr(from, 60)) + "\"";
}

}  // namespace

std::string_view ReadableInput(std::string_view text) {
    // A mark that is not found gives npos, the largest value, so the minimum is the earlier mark,
    // or the whole text without one.
    return text.substr(0, std::min(text.find('\0'), text.find('\x1a')));
}

std::string CodeCharacters(std::string_view text) {
    static constexpr std::string_view kPunctuation = "_:=;,.()[]{#$@^+-*/<>";
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (IsLetter(c) || IsDigit(c) || kPunctuation.find(c) != std::string_view::npos)
            kept += Fold(c);
    return kept;
}

std::string NonBlankCharacters(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f') kept += Fold(c);
    return kept;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        std::size_t j = i + 1;
        if (IsLetter(c) || c == '_') {
            while (j < text.size() && (IsLetter(text[j]) || IsDigit(text[j]) || text[j] == '_')) ++j;
        } else if (IsDigit(c)) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            // An exponent belongs to its number: "5Etype" is "5E" and "type".
            // (Its sign is left out: "2e +3" comes out as "2e+3".)
            if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
                ++j;
                while (j < text.size() && IsDigit(text[j])) ++j;
            }
        } else if (c == '$' && j < text.size() && IsHexDigit(text[j])) {
            while (j < text.size() && IsHexDigit(text[j])) ++j;
        } else {
            // Other characters only separate words, so "1.5E+3" gives "1", "5e" and "3".
            ++i;
            continue;
        }
        std::string word(text.substr(i, j - i));
        std::transform(word.begin(), word.end(), word.begin(), Fold);
        words.push_back(std::move(word));
        i = j;
    }
    return words;
}

std::string CompareCode(std::string_view source, std::string_view formatted, Characters kept) {
    // Only the source is cut; characters in the formatted text beyond the source's end count as a
    // difference.
    source = ReadableInput(source);
    const auto read = kept == Characters::NonBlank ? NonBlankCharacters : CodeCharacters;
    const std::string a = read(source), b = read(formatted);
    if (a != b) {
        // mismatch stops at the end of the shorter text, so text missing at the end is reported at
        // that length.
        const std::size_t at =
            std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
        return "code characters differ at " + std::to_string(at) + ": source " + Excerpt(a, at) +
               ", formatted " + Excerpt(b, at);
    }
    const std::vector<std::string> x = Words(source), y = Words(formatted);
    if (x != y) {
        const std::size_t at =
            std::mismatch(x.begin(), x.end(), y.begin(), y.end()).first - x.begin();
        auto word = [](const std::vector<std::string>& v, std::size_t k) {
            return k < v.size() ? "\"" + v[k] + "\"" : std::string("(none)");
        };
        return "words differ at word " + std::to_string(at) + ": source " + word(x, at) +
               ", formatted " + word(y, at);
    }
    return {};
}

}  // namespace korvelin::corpus
