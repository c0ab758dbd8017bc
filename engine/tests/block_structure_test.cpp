// The block structure formatter over the mini language: layouts of the
// structural words, missing closers, and nesting of any depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_structure.h"
#include "hand_automaton.h"
#include "mini_language.h"
#include "parser_tokens.h"
#include "scanner.h"

namespace korvelin::testing {
namespace {

using Lines = std::vector<std::string>;

// Expected ends with an empty string when the output ends with a line break, because the host then
// has a new line open.
struct LayoutCase {
    const char* Source;
    Lines Expected;
    Lines Messages;
};

TEST(BlockStructure, Layouts) {
    const std::vector<LayoutCase> cases = {
        {"begin if a then b else c; end",
         {"Begin", "  If A Then", "    B", "  Else", "    C;", "End", ""}, {}},
        {"begin repeat a; b until c; end",
         {"Begin", "  Repeat", "    A;", "    B", "  Until C;", "End", ""}, {}},
        {"begin case x of y; else b; end; end",
         {"Begin", "  Case X Of", "    Y;", "  Else", "    B;", "  End;", "End", ""}, {}},
        {"begin while a do begin b end; end",
         {"Begin", "  While A Do", "    Begin", "      B", "    End;", "End", ""}, {}},
        {"if a then b else if c then d",
         {"If A Then", "  B", "Else", "  If C Then", "    D", ""}, {}},
        {"try a; finally b; end;", {"Try", "  A;", "Finally", "  B;", "End;", ""}, {}},
        {"try a; except b end", {"Try", "  A;", "Except", "  B", "End", ""}, {}},
        {"unit x; a; end", {"Unit X;", "A;", "End", ""}, {}},
        {"asm a end", {"Asm", "  A", "End", ""}, {}},
        // Each block left open at the end of the input closes with a line
        // holding only its indentation, innermost first.
        {"begin begin a", {"Begin", "  Begin", "    A", "  ", "", ""},
         {"{ \"END\" forventet }", "{ \"END\" forventet }"}},
        {"begin a else b end", {"Begin", "  A", "Else B", "End", ""},
         {"{ \"END\" forventet }", "{ \"END\" unexpected }"}},
        {"repeat a", {"Repeat", "  A", " ", ""}, {"{ \"UNTIL\" expected }"}},
        // Case statements, units and TRY blocks without END are not reported;
        // the level TRY opened stays open.
        {"try a", {"Try", "  A", "  "}, {}},
        // The case statement takes the END, so the block misses its own.
        {"begin case x of y end", {"Begin", "  Case X Of", "    Y", "  End", "", ""},
         {"{ \"END\" forventet }"}},
    };
    for (const LayoutCase& c : cases) {
        RecordingHost host;
        // The result is FormatDone even for the cases that expect messages: a missing or stray
        // closer is reported through the host and doesn't stop the run.
        EXPECT_EQ(FormatMini(c.Source, host, ShowcaseOptions()), FormatDone) << c.Source;
        EXPECT_EQ(host.Lines(), c.Expected) << c.Source;
        EXPECT_EQ(host.Messages(), c.Messages) << c.Source;
    }
}

// Counts what a run writes and keeps the first lines.
struct CountingHost {
    // Counts line breaks, so it is also the index of the line being written.
    long NewLines = 0;
    long Messages = 0;
    // Begins with one open line, since text arrives before the first break.
    Lines Head{""};

    std::int16_t Format(std::string_view source, FormatOptions options) {
        // Built on the first call and kept for the rest of the program, so the pointer handed to
        // UseAutomaton stays valid for the whole run.
        static const HandAutomaton mini = MiniLanguage();
        UseAutomaton(&mini.Compiled(), &MiniActions);
        const std::int16_t result = FormatText(
            source,
            [this](std::string_view t, TokenClass) {
                if (NewLines < 4) Head.back() += t;
            },
            [this] {
                // Breaks 1 to 3 each open a line, which together with the initial one makes four.
                // From the fourth break on, Head no longer grows.
                if (++NewLines < 4) Head.emplace_back();
            },
            [this](std::string_view) { ++Messages; }, options);
        UseAutomaton(nullptr, nullptr);
        return result;
    }
};

// The pieces bring their own trailing blank, which keeps the repeated words apart.
std::string Repeat(std::string_view piece, int times) {
    std::string s;
    s.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// With a million levels, a formatter that made a nested call for each would be likely to run out
// of stack. The source holds all openers, one "b" and then all closers.
TEST(BlockStructure, NestingOfAnyDepth) {
    constexpr int kDepth = 1'000'000;
    struct Case {
        const char* Open;
        const char* Close;
        long NewLines;
        Lines Head;
    };
    // Each output line ends in one break. Blocks with a closer give an opening and a closing line
    // per level plus the one for "b", so 2 * kDepth + 1. IF and WHILE have no closer and give
    // kDepth + 1.
    const std::vector<Case> cases = {
        {"begin ", "end ", 2L * kDepth + 1, {"Begin", "  Begin", "    Begin", "      Begin"}},
        {"repeat ", "until a ", 2L * kDepth + 1, {"Repeat", "  Repeat", "    Repeat", "      Repeat"}},
        {"if a then ", "", kDepth + 1L, {"If A Then", "  If A Then", "    If A Then", "      If A Then"}},
        {"while a do ", "", kDepth + 1L, {"While A Do", "  While A Do", "    While A Do", "      While A Do"}},
    };
    for (const Case& c : cases) {
        CountingHost host;
        const std::string source = Repeat(c.Open, kDepth) + "b " + Repeat(c.Close, kDepth);
        EXPECT_EQ(host.Format(source, ShowcaseOptions()), FormatDone) << c.Open;
        EXPECT_EQ(host.NewLines, c.NewLines) << c.Open;
        EXPECT_EQ(host.Messages, 0) << c.Open;
        EXPECT_EQ(host.Head, c.Head) << c.Open;
    }
}

TEST(BlockStructure, DeepLayoutFollowsTheIndentationRules) {
    // 200 levels of one space each: the innermost statement at 200 columns,
    // every END back at its BEGIN's column.
    FormatOptions o = ShowcaseOptions();
    o.number_of_indents = 1;
    RecordingHost host;
    FormatMini(Repeat("begin ", 200) + "b " + Repeat("end ", 200), host, o);
    const Lines lines = host.Lines();
    // 200 lines of Begin, one of B, 200 of End and the empty one after the last break. ASSERT
    // stops the test here, as the indexing below relies on this size.
    ASSERT_EQ(lines.size(), 402u);
    for (int level = 0; level < 200; ++level) {
        EXPECT_EQ(lines[level], std::string(level, ' ') + "Begin");
        EXPECT_EQ(lines[400 - level], std::string(level, ' ') + "End");
    }
    EXPECT_EQ(lines[200], std::string(200, ' ') + "B");
}

// A scripted token source: the formatter sees only the codes.
std::vector<std::int16_t> Script;
// The token source is a plain function without state of its own, so script and position live
// outside it and have to be set before each use.
std::size_t ScriptPosition = 0;
std::int16_t Scripted() {
    // A script that has run out keeps giving the end of input, however often it is asked.
    return ScriptPosition < Script.size() ? Script[ScriptPosition++] : std::int16_t(TokEndOfInput);
}

// The formatter works with one token of lookahead. NextToken loads the first BEGIN, and
// FormatStatement has to stop with the token after the matching END as the current one, leaving
// the rest of the script unread.
TEST(BlockStructure, ConsumesExactlyTheTokensOfOneStatement) {
    Script = {TokBegin, TokRepeat, TokSemicolon, TokUntil, TokEnd, TokElse, TokBegin};
    ScriptPosition = 0;
    SetTokenSource(&Scripted);
    RecordingHost host;
    // Qualified because inside a TEST body the bare name would find the Run member of gtest's Test
    // class.
    korvelin::Run = RunState{};
    korvelin::Run.Options = ShowcaseOptions();
    // Host takes the addresses of these three, so they need names and must live until
    // FormatStatement returns.
    const auto write = host.WriteText();
    const auto newLine = host.WriteNewLine();
    const auto report = host.ReportMessage();
    korvelin::Run.Host = {&write, &newLine, nullptr, &report};
    NextToken();
    FormatStatement();
    SetTokenSource(nullptr);
    EXPECT_EQ(korvelin::Run.CurrentToken, TokElse);
    // Six of seven tokens were taken: the five of the statement and the ELSE behind it. The last
    // BEGIN is untouched.
    EXPECT_EQ(ScriptPosition, 6u);
    EXPECT_TRUE(host.Messages().empty());
    // Drops the pointers to the local callbacks before those go out of scope.
    korvelin::Run = RunState{};
}

}  // namespace
}  // namespace korvelin::testing
