// The generated automaton against a brute-force longest match: for many
// generated texts, the scanner's matches equal those found by trying every
// active rule's pattern of the rules file (as a POSIX regular expression,
// leftmost-longest) at each position, lowest rule number on ties.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>

#include "lexer_observer.h"
#include "lexical_rules.h"
#include "rules_file.h"
#include "text_blocks.h"

namespace korvelin::testing {
namespace {

struct ReferenceRule {
    int Number;
    unsigned StartConditions;  // bit c for start condition c
    bool AtLineStart;
    std::string Head;
    std::string Tail;  // empty: no trailing context
};

// A lex pattern of the rules file in POSIX extended syntax: sub-patterns
// expanded, escapes and "." written as brackets, and the trailing context
// split off. A separate, simple reading, so that the generator's own
// parser is not what the brute force trusts.
class PosixPattern {
public:
    explicit PosixPattern(const tablegen::RuleSet& rules) : rules_(rules) {}

    ReferenceRule Translate(const tablegen::RuleSpec& rule) const {
        ReferenceRule out{rule.Number, 0, false, "", ""};
        for (int value : rule.StartConditions) out.StartConditions |= 1u << value;
        std::string_view pattern = rule.Pattern;
        if (pattern.starts_with('^')) {
            out.AtLineStart = true;
            pattern.remove_prefix(1);
        }
        std::string* target = &out.Head;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == '/') target = &out.Tail;
            else i = Append(pattern, i, *target);
        }
        return out;
    }

private:
    // Appends the item at pattern[i]; answers the index of its last character.
    std::size_t Append(std::string_view pattern, std::size_t i, std::string& out) const {
        const char c = pattern[i];
        if (c == '\\') {
            out += Bracketed(pattern[i + 1]);
            return i + 1;
        }
        if (c == '.') {
            out += "[^\n]";
        } else if (c == '[') {
            std::size_t j = i + 1;
            out += '[';
            if (pattern[j] == '^') out += pattern[j++];
            for (; pattern[j] != ']' || j == i + 1; ++j) {
                if (pattern[j] == '\\') out += Unescaped(pattern[++j]);
                else out += pattern[j];
            }
            out += ']';
            return j;
        } else if (c == '{') {
            const std::size_t end = pattern.find('}', i);
            const std::string& definition = rules_.Definitions.at(std::string(pattern.substr(i + 1, end - i - 1)));
            out += '(';
            for (std::size_t k = 0; k < definition.size(); ++k) k = Append(definition, k, out);
            out += ')';
            return end;
        } else {
            out += c;
        }
        return i;
    }

    static char Unescaped(char c) { return c == 'n' ? '\n' : c == 't' ? '\t' : c == 'f' ? '\f' : c; }

    static std::string Bracketed(char c) {
        const char u = Unescaped(c);
        if (u != c) return std::string(1, u);
        return c == '^' ? "\\^" : std::string("[") + c + "]";
    }

    const tablegen::RuleSet& rules_;
};

const std::vector<ReferenceRule>& ReferenceRules() {
    static const std::vector<ReferenceRule> rules = [] {
        std::ifstream in(KORVELIN_RULES_FILE, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const tablegen::RuleSet set = tablegen::ParseRulesFile(text.str());
        std::vector<ReferenceRule> out;
        for (const tablegen::RuleSpec& rule : set.Rules) out.push_back(PosixPattern(set).Translate(rule));
        return out;
    }();
    return rules;
}

// The rules file and what it says, so that a slip in reading it does not
// hide behind an empty or a shrunken set of rules.
TEST(LexerProperty, ReferenceRulesAreTheRulesFile) {
    const std::vector<ReferenceRule>& rules = ReferenceRules();
    ASSERT_EQ(rules.size(), std::size_t(kRuleCount));
    const ReferenceRule& string = rules[RuleString - 1];
    EXPECT_EQ(string.Head, "'([^'\n]|'')*'");
    const ReferenceRule& verbatim = rules[RuleVerbatimBegin - 1];
    EXPECT_TRUE(verbatim.AtLineStart);
    EXPECT_TRUE(verbatim.Head.starts_with("(([ \t]([ \t]")) << verbatim.Head;
    EXPECT_TRUE(verbatim.Head.ends_with(")?)?)([{]-[}]|[/][/][ ]korvelin:[ ]off)")) << verbatim.Head;
    EXPECT_TRUE(verbatim.Tail.starts_with("(([ \t]([ \t]")) << verbatim.Tail;
    EXPECT_TRUE(verbatim.Tail.ends_with(")?)?)\n")) << verbatim.Tail;
    EXPECT_EQ(rules[RuleIllegalChar - 1].StartConditions, 1u | 1u << StartCode | 1u << StartVerbatim |
                                                              1u << StartBraceComment | 1u << StartParenComment);
    EXPECT_EQ(rules[RuleTypeWordAsName - 1].Tail,
              "(([ \t\n\f]|([{][^}]*[}]|[(][*]([^*]|[*]+[^*)])*[*]+[)]|[/][/][^\n]*\n))*):");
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
    StartConditionTracker conditions;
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
        if (const int next = conditions.After(bestRule, matches.back().Text); next >= 0) start = next;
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
    "\n  {-} \n", "\n\t{+}\n", "\n// korvelin: off\n", " // korvelin: on\n",
    "+=", "<<", "**=", "&", "%", "'''\n", "'''''\n", "\n  '''", "''';",
};

// ... and the words that the look-aheads of the type-body and member rules
// wait for.
const char* const kLookAheadPieces[] = {
    "class", "Object", "record", "type", "interface", "DispInterface", "constructor", "procedure",
    "function", "operator", "var", "threadvar", "property", "of", "OF", "for", "strict", "private",
    "protected", "helper", "inline", "packed", "abstract", "sealed", "external", "name", "'s'", "x", "_", "1", " ", "  ", "\t", "\n", ";", ",", ">", "(", ")", "=",
    ":", "{", "}", "(*", "*)", "{ c }", "(TBase)", "&", "'",
    "objcclass", "ObjCProtocol", "cppclass", "//", "{$IF X}", "(*c*)", "'it''s'", "externalname",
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
