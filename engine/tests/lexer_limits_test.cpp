// The length limit of one match ("B") on the generated automaton: a match or
// a look-ahead still being tried may read at most kMaxTokenLength characters
// while its state still has transitions.
#include <gtest/gtest.h>

#include "lexer_observer.h"
#include "lexical_rules.h"
#include "scanner.h"

namespace korvelin::testing {
namespace {

const LexMatch NL{RuleNewLine, "\n"};

std::string Times(int n, char c) { return std::string(std::size_t(n), c); }

std::vector<LexMatch> Blanks(int n) { return std::vector<LexMatch>(std::size_t(n), LexMatch{RuleBlank, " "}); }

std::vector<LexMatch> Join(std::vector<std::vector<LexMatch>> parts) {
    std::vector<LexMatch> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct LimitCase {
    const char* Name;
    std::string Text;
    std::optional<char> Fatal;
    std::vector<LexMatch> Expected;  // the matches before the end or the fatal stop
};

TEST(LexerLimits, MatchLength) {
    constexpr int kMax = kMaxTokenLength;
    const std::string c1000 = Times(1000, 'c');
    const std::vector<LimitCase> cases = {
        {"word at the limit", Times(kMax, 'x') + "\n", 'B', {}},
        {"word one below the limit", Times(kMax - 1, 'x') + "\n", {}, {{RuleWord, Times(kMax - 1, 'x')}, NL}},
        {"line comment of 1000", "//" + Times(998, 'c') + "\n", {}, {{RuleLineComment, "//" + Times(998, 'c')}, NL}},
        {"comment line of 1000", "{ start\n" + c1000 + "\n}\n", {},
         {{RuleBraceCommentOpen, "{"}, {RuleBraceCommentText, " start"}, {RuleBraceCommentNewLine, "\n"},
          {RuleBraceCommentText, c1000}, {RuleBraceCommentNewLine, "\n"}, {RuleBraceCommentCloseEol, "}"}, NL}},
        {"unformatted line of 1000", "{-}\n" + c1000 + "\n{+}\n", {},
         {{RuleVerbatimBegin, "{-}"}, {RuleVerbatimNewLine, "\n"}, {RuleVerbatimText, c1000},
          {RuleVerbatimNewLine, "\n"}, {RuleVerbatimEnd, "{+}"}, NL}},
        {"= look-ahead over blanks at the limit", "=" + Times(kMax - 1, ' ') + "x\n", 'B', {}},
        {"= look-ahead over blanks below the limit", "=" + Times(kMax - 2, ' ') + "x\n", {},
         Join({{{RuleRelOp, "="}}, Blanks(kMax - 2), {{RuleWord, "x"}, NL}})},
        {"= look-ahead over line ends", "=" + Times(kMax - 1, '\n'), 'B', {}},
        {"= look-ahead into a comment", "=" + std::string("{") + Times(kMax - 2, 'c') + "}procedure\n", 'B', {}},
        // After "(" the look-ahead goes on as an ancestor list may, over lines:
        // here to the end of the input.
        {"class look-ahead ending at the limit", "class" + Times(kMax - 7, ' ') + "(\n", 'B', {}},
        {"class look-ahead ending below the limit", "class" + Times(kMax - 8, ' ') + "(\n", {},
         Join({{{RuleHeritageType, "class"}}, Blanks(kMax - 8), {{RuleOpenParen, "("}, NL}})},
        {"matches before the stop are kept", "a;" + Times(kMax, 'x'), 'B', {{RuleWord, "a"}, {RuleSemicolon, ";"}}},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const LexRun run = ScanPascal(c.Text);
        EXPECT_EQ(run.FatalLetter, c.Fatal);
        EXPECT_TRUE(run.Matches == c.Expected) << run.Matches.size() << " matches";
    }
}

}  // namespace
}  // namespace korvelin::testing
