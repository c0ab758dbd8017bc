// The generated automaton against a brute-force longest match: for many
// generated texts, the scanner's matches equal those found by trying every
// active rule's pattern (as a POSIX regular expression, leftmost-longest) at
// each position, lowest rule number on ties.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>

#include "lexer_observer.h"
#include "lexical_rules.h"

namespace korvelin::testing {
namespace {

// The patterns transcribed by hand into POSIX extended syntax; special
// characters are written as one-character brackets.
const std::string kGap = "([ \t\n\f]|[{][^}]*[}]|[(][*]([^*]|[*]+[^*)])*[*]+[)])*";
const std::string kSep = "([ \t\n\f]|[{][^}]*[}]|[(][*]([^*]|[*]+[^*)])*[*]+[)])+";

enum : unsigned { kCode = 1u << 2, kVerbatim = 1u << 4, kBrace = 1u << 6, kParen = 1u << 8 };
constexpr unsigned kAll = 1u | kCode | kVerbatim | kBrace | kParen;

struct ReferenceRule {
    int Number;
    unsigned StartConditions;  // bit c for start condition c
    bool AtLineStart;
    std::string Head;
    std::string Tail;  // empty: no trailing context
};

// A word in any mix of letter case, and the character that ends a word.
std::string Ci(std::string_view word) {
    std::string s;
    for (char c : word) s += std::string("[") + char(c - 'a' + 'A') + c + "]";
    return s;
}
const std::string kWordEnd = "[^A-Za-z0-9_]";

const std::vector<ReferenceRule>& ReferenceRules() {
    static const std::vector<ReferenceRule> rules = {
        {1, kCode, false, "\n", ""},
        {2, kCode, false, "[ \t]", ""},
        {3, kCode, false, "[Cc][Ll][Aa][Ss][Ss]|[Oo][Bb][Jj][Ee][Cc][Tt]", kGap + "[(]"},
        {4, kCode, false, "[A-Za-z]+", ""},
        {5, kCode, false, "[A-Za-z_][A-Za-z0-9_]*", ""},
        {6, kCode, false, ":=", ""},
        {7, kCode, false, "'([^'\n]|'')*'", ""},
        {8, kCode, false, ":", ""},
        {9, kCode, false, ",", ""},
        {10, kCode, false, "[0-9]+([.][0-9]+)?([Ee][-+]?[0-9]*)?", ""},
        {11, kCode, false, "[$][0-9A-Fa-f]+", ""},
        {12, kCode, false, "[.]", ""},
        {13, kCode, false, "[.][.]", ""},
        {14, kCode, false, "=", kGap + "([Pp][Rr][Oo][Cc][Ee][Dd][Uu][Rr][Ee]|[Ff][Uu][Nn][Cc][Tt][Ii][Oo][Nn])"},
        {15, kCode, false, "=|>|>=|<=|<>", ""},
        {16, kCode, false, "<", ""},
        {17, kCode, false, "[[]|[]]", ""},
        {18, kCode, false, "[(][.]", ""},
        {19, kCode, false, "[.][)]", ""},
        {20, kCode, false, "[(]", ""},
        {21, kCode, false, "[)]", ""},
        {22, kCode, false, "[-+*/]", ""},
        {23, kCode, false, "\\^", ""},
        {24, kCode, false, ";", ""},
        {25, kCode, true, "[{]-[}]", "\n"},
        {26, kVerbatim, true, "[{][+][}]", "\n"},
        {27, kVerbatim, false, "[^\n]+", ""},
        {28, kVerbatim, false, "\n", ""},
        {29, kCode, false, "[{]", ""},
        {30, kBrace, false, "[^}\n]+", ""},
        {31, kBrace, false, "[}]", ""},
        {32, kBrace, false, "[}]", "\n"},
        {33, kBrace, false, "\n", ""},
        {34, kCode, false, "[(][*]", ""},
        {35, kParen, false, "[^*\n]+|[*]", ""},
        {36, kParen, false, "[*][)]", ""},
        {37, kParen, false, "[*][)]", "\n"},
        {38, kParen, false, "\n", ""},
        {39, kCode, false, "//[^\n]*", ""},
        {40, kCode, false, "\f", ""},
        {41, kCode, false, "[#$@]", ""},
        {42, kAll, false, "[^\n]", ""},
        {43, kCode, false, "[+]=|-=|[*]=|/=", ""},
        {44, kCode, false, "<<|>>|><", ""},
        {45, kCode, false, "[*][*]", ""},
        {46, kCode, false, Ci("class"),
         kSep + "(" + Ci("procedure") + "|" + Ci("function") + "|" + Ci("constructor") + "|" +
             Ci("destructor") + "|" + Ci("operator") + ")" + kWordEnd},
        {47, kCode, false, Ci("class"), kSep + Ci("var") + kWordEnd},
        {48, kCode, false, Ci("class"), kSep + "(" + Ci("property") + "|" + Ci("threadvar") + ")" + kWordEnd},
        {49, kCode, false,
         Ci("class") + "|" + Ci("object") + "|" + Ci("record") + "|" + Ci("interface") + "|" +
             Ci("dispinterface") + "|" + Ci("constructor"),
         "(" + kGap + "[;,>]|" + kSep + Ci("of") + kWordEnd + ")"},
        {50, kCode, false, Ci("class") + "|" + Ci("object") + "|" + Ci("interface"),
         "(" + kSep + "(" + Ci("abstract") + "|" + Ci("sealed") + "))?" + kGap + "[(][^();\n]*[)]" + kGap + ";"},
        {51, kCode, false, Ci("interface"), kGap + "[(]"},
        {52, kCode, false, Ci("of"), kSep + Ci("object") + kWordEnd},
        {53, kCode, false, ":", kGap + "(" + Ci("procedure") + "|" + Ci("function") + ")" + kWordEnd},
        {54, kCode, false, Ci("dispinterface"), kWordEnd},
        {55, kCode, false, Ci("strict"), kSep + Ci("private") + kWordEnd},
        {56, kCode, false, Ci("strict"), kSep + Ci("protected") + kWordEnd},
        {57, kCode, false, Ci("class") + "|" + Ci("record") + "|" + Ci("type"),
         "[ \t]+" + Ci("helper") + "(" + kGap + "[(][^()\n]*[)]" + kGap + "|" + kSep + ")" + Ci("for") + kWordEnd},
        {58, kCode, false, Ci("helper"), kWordEnd},
        {59, kCode, false, Ci("inline"), kGap + "[(]"},
        {60, kCode, false, Ci("class") + "|" + Ci("interface"),
         "(" + kSep + "(" + Ci("abstract") + "|" + Ci("sealed") + "))?" + kSep + Ci("external") + kGap +
             "('[^'\n]*'" + kGap + ")?(" + Ci("name") + kGap + "'[^'\n]*'" + kGap + ")?;"},
        {61, kCode, false, Ci("class") + "|" + Ci("object"), kGap + ":"},
    };
    return rules;
}

struct CompiledRule {
    const ReferenceRule* Rule;
    std::regex Head, Tail;
};

// Length of the longest match of re at the front of text, or -1.
int LongestAt(const std::regex& re, std::string_view text) {
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_search(text.begin(), text.end(), m, re, std::regex_constants::match_continuous)) return -1;
    return int(m.length(0));
}

std::vector<LexMatch> ReferenceScan(std::string text) {
    static const std::vector<CompiledRule> rules = [] {
        std::vector<CompiledRule> compiled;
        for (const ReferenceRule& r : ReferenceRules())
            compiled.push_back({&r, std::regex(r.Head, std::regex::extended),
                                std::regex(r.Tail.empty() ? "x" : r.Tail, std::regex::extended)});
        return compiled;
    }();
    // The scanner sees a newline after the last line in any case.
    if (!text.empty() && text.back() != '\n') text += '\n';
    std::vector<LexMatch> matches;
    int start = StartCode;
    bool atLineStart = true;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view rest = std::string_view(text).substr(pos);
        int bestRule = 0, bestTotal = 0, bestHead = 0;
        for (const CompiledRule& c : rules) {
            if (!(c.Rule->StartConditions & (1u << start)) || (c.Rule->AtLineStart && !atLineStart)) continue;
            int total = -1, head = -1;
            if (c.Rule->Tail.empty()) {
                total = head = LongestAt(c.Head, rest);
            } else {
                // Every split: a head that matches exactly, then the longest tail.
                for (std::size_t h = 1; h <= rest.size(); ++h) {
                    if (!std::regex_match(rest.begin(), rest.begin() + h, c.Head)) continue;
                    const int tail = LongestAt(c.Tail, rest.substr(h));
                    if (tail >= 0 && int(h) + tail > total) total = int(h) + tail, head = int(h);
                }
            }
            if (total > bestTotal) bestRule = c.Rule->Number, bestTotal = total, bestHead = head;
        }
        const int length = bestRule ? bestHead : 1;
        matches.push_back({bestRule, std::string(rest.substr(0, length))});
        pos += length;
        atLineStart = text[pos - 1] == '\n';
        if (const int next = StartConditionAfter(bestRule); next >= 0) start = next;
    }
    return matches;
}

// Pieces that make the rules meet: words the look-aheads wait for, comment
// brackets, quotes, digits, blanks and line ends, and odd characters.
const char* const kPieces[] = {
    "class", "Object", "procedure", "FUNCTION", "func", "x", "Ab", "_", "1", "9", "e", "E", "$", "F",
    "=", "<", ">", ":", ";", ",", ".", "..", "+", "-", "*", "/", "//", "^", "[", "]", "(", ")",
    "(*", "*)", "**", "{", "}", "{-}", "{+}", "'", "''", "#", "@", "!", "\"", "~", "\\", " ", "  ",
    "\t", "\n", "\n", "\f", "\x01", "\x7F", "\xE9", "\xFF", ":=", ".)", "\n{-}\n", "{+}\n", "\n{+}\n", "class(", "= procedure",
    "+=", "<<", "**=", "&", "%",
};

// ... and the words that the look-aheads of the type-body and member rules
// wait for.
const char* const kLookAheadPieces[] = {
    "class", "Object", "record", "type", "interface", "DispInterface", "constructor", "procedure",
    "function", "operator", "var", "threadvar", "property", "of", "OF", "for", "strict", "private",
    "protected", "helper", "inline", "packed", "abstract", "sealed", "external", "name", "'s'", "x", "_", "1", " ", "  ", "\t", "\n", ";", ",", ">", "(", ")", "=",
    ":", "{", "}", "(*", "*)", "{ c }", "(TBase)", "&", "'",
};

template <std::size_t N>
std::string GeneratedText(std::uint32_t& seed, const char* const (&from)[N]) {
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;  // fixed, so every run tries the same texts
        return (seed >> 16) & 0x7FFF;
    };
    std::string text;
    const int pieces = int(next() % 24);
    for (int i = 0; i < pieces; ++i) text += from[next() % N];
    return text;
}

// Scans texts made of the pieces and compares every one with the brute
// force; answers how many matches were compared.
template <std::size_t N>
int CompareWithBruteForce(std::uint32_t seed, const char* const (&pieces)[N], int texts) {
    int compared = 0;
    for (int i = 0; i < texts; ++i) {
        const std::string text = GeneratedText(seed, pieces);
        const LexRun run = ScanPascal(text);
        EXPECT_FALSE(run.FatalLetter.has_value()) << Escaped(text);
        EXPECT_EQ(run.Matches, ReferenceScan(text)) << "text: \"" << Escaped(text) << '"';
        if (::testing::Test::HasFailure()) break;
        compared += int(run.Matches.size());
    }
    return compared;
}

TEST(LexerProperty, ScannerAgreesWithBruteForceLongestMatch) {
    EXPECT_GT(CompareWithBruteForce(20261222, kPieces, 4000), 20000);  // the texts were not trivially short
}

TEST(LexerProperty, LookAheadRulesAgreeWithBruteForceLongestMatch) {
    EXPECT_GT(CompareWithBruteForce(20261225, kLookAheadPieces, 3000), 15000);
}

}  // namespace
}  // namespace korvelin::testing
