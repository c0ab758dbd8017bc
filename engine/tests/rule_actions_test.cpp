// What each lexical rule's action writes, through the real scanner.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "format_run.h"
#include "recording_host.h"

namespace korvelin::testing {
namespace {

using ::testing::ElementsAre;

// Under the default ShowcaseOptions a word comes out with a capital and then small letters, so
// expected texts differ from their sources in case: "TList" becomes "Tlist" in the last test.
RecordingHost Format(std::string_view source, const FormatOptions& options = ShowcaseOptions()) {
    return FormatRecorded(source, options);
}

FormatOptions Layout(std::uint8_t spacing, std::uint8_t newlining) {
    FormatOptions o = ShowcaseOptions();
    o.spacing = spacing;
    o.newlining = newlining;
    return o;
}


// Words lists the text and class of each written piece in output order. Blanks and line ends have
// no entry, so a case holds whatever layout the options add around its words.
struct ClassCase {
    const char* Source;
    std::vector<HostCall> Words;
};

class RuleClasses : public ::testing::TestWithParam<ClassCase> {};

TEST_P(RuleClasses, EachMatchIsWrittenWithItsClass) {
    EXPECT_EQ(Words(Format(GetParam().Source)), GetParam().Words) << GetParam().Source;
}

// The sources run tokens together, so the cases also fix where one ends: "1..2" is 1, ".." and 2,
// a doubled quote stays inside its string, and "(." is one symbol. A "{" or "(*" comment arrives
// as opener, text and closer in three writes, a "//" comment as a single one.
INSTANTIATE_TEST_SUITE_P(
    RuleActions, RuleClasses,
    ::testing::Values(
        ClassCase{"x1:='a'''#13+$fF*2.5e3",
                  {T("X1", ClassIdentifier), T(":=", ClassSymbol), T("'a'''", ClassString),
                   T("#", ClassSymbol), T("13", ClassNumber), T("+", ClassSymbol),
                   T("$fF", ClassNumber), T("*", ClassSymbol), T("2.5e3", ClassNumber)}},
        ClassCase{"p^.a[1..2](.3.)@q",
                  {T("P", ClassIdentifier), T("^", ClassSymbol), T(".", ClassSymbol),
                   T("A", ClassIdentifier), T("[", ClassSymbol), T("1", ClassNumber),
                   T("..", ClassSymbol), T("2", ClassNumber), T("]", ClassSymbol),
                   T("(.", ClassSymbol), T("3", ClassNumber), T(".)", ClassSymbol),
                   T("@", ClassSymbol), T("Q", ClassIdentifier)}},
        ClassCase{"a<>b<c>=d",
                  {T("A", ClassIdentifier), T("<>", ClassSymbol), T("B", ClassIdentifier),
                   T("<", ClassSymbol), T("C", ClassIdentifier), T(">=", ClassSymbol),
                   T("D", ClassIdentifier)}},
        ClassCase{"{b}(*p*)//l",
                  {T("{", ClassComment), T("b", ClassComment), T("}", ClassComment),
                   T("(*", ClassComment), T("p", ClassComment), T("*)", ClassComment),
                   T("//l", ClassComment)}}));

TEST(RuleActions, SpacesGoAroundAssignmentsColonsAndRelations) {
    EXPECT_THAT(Format("x:=y+1;").Lines(), ElementsAre("X := Y+1;", ""));
    EXPECT_THAT(Format("f ( x,y ):a<=b").Lines(), ElementsAre("F(X, Y) : A <= B", ""));
}

TEST(RuleActions, SemicolonInsideParenthesesIsFollowedByASpace) {
    EXPECT_THAT(Format("f(a;b);c").Lines(), ElementsAre("F(A; B);", "C", ""));
}

// One flag, not a depth: the first ) leaves the parentheses.
TEST(RuleActions, SemicolonAfterANestedCloseParenEndsTheStatement) {
    EXPECT_THAT(Format("f(g(a);b)").Lines(), ElementsAre("F(G(A);", "B)", ""));
}

TEST(RuleActions, LineEndWithNewliningIsWrittenAtOnceAndIndentsTheNextText) {
    // The empty layout text before B is the indentation at depth zero: it is written even when it
    // has no width, so the list of calls must name it.
    EXPECT_THAT(Format("a\nb", Layout(0, 1)).Calls,
                ElementsAre(T("A", ClassIdentifier), N, T("", ClassLayout), T("B", ClassIdentifier),
                            N, T("", ClassLayout), T("", ClassLayout)));
}

// The blanks that open a line start the pending line and stay its indentation.
TEST(RuleActions, BlanksWithSpacingStartThePendingLine) {
    // Each of the two source blanks arrives as its own layout text, and no empty indentation comes
    // before them, unlike the line end in the test above.
    EXPECT_THAT(Format("a;\n  b", Layout(1, 0)).Calls,
                ElementsAre(T("A", ClassIdentifier), T(";", ClassSymbol), N, T(" ", ClassLayout),
                            T(" ", ClassLayout), T("B", ClassIdentifier), N,
                            T("", ClassLayout)));
}

// The markers start their lines, so the next run sees the same region.
TEST(RuleActions, UnformattedRegionIsWrittenDirectly) {
    // Inside the region the line " x" is written as one layout text with its small letter kept;
    // after the closing marker b is a word again and becomes "B".
    EXPECT_THAT(Format("a;\n{-}\n x\n{+}\nb").Calls,
                ElementsAre(T("A", ClassIdentifier), T(";", ClassSymbol), N, T("{-}", ClassComment), N,
                            T(" x", ClassLayout), N, T("{+}", ClassComment), N,
                            T("", ClassLayout), T("B", ClassIdentifier), N, T("", ClassLayout),
                            T("", ClassLayout)));
}

TEST(RuleActions, IllegalCharacterIsReportedAndWrittenAsItStands) {
    EXPECT_THAT(Format("a\x80\x21").Calls,
                ElementsAre(T("A", ClassIdentifier), M("ILLEGAL CHARACTER: \x80"),
                            T("\x80", ClassSymbol), M("ILLEGAL CHARACTER: !"), T("!", ClassSymbol), N,
                            T("", ClassLayout), T("", ClassLayout)));
}

// Only the mark that opens the input is taken for one: elsewhere, or cut
// short, its bytes are illegal characters.
TEST(RuleActions, UtfByteOrderMarkAtTheStartIsWrittenWithoutAMessage) {
    struct Case {
        const char* Source;
        std::vector<std::string> Lines;
        std::vector<std::string> Messages;
    };
    // In the second case the first mark passes silently and the next three bytes give three
    // messages. A C++ \x escape takes in the hexadecimal digits that follow it, so text straight
    // after \xBF must not start with 0-9 or a-f; "u" and "x" end it here.
    for (const Case& c : {
             Case{"\xEF\xBB\xBFunit a;", {"\xEF\xBB\xBFUnit A;", ""}, {}},
             Case{"\xEF\xBB\xBF\xEF\xBB\xBF", {"\xEF\xBB\xBF\xEF\xBB\xBF", ""},
                  {"ILLEGAL CHARACTER: \xEF", "ILLEGAL CHARACTER: \xBB", "ILLEGAL CHARACTER: \xBF"}},
             Case{"\xEF\xBBx", {"\xEF\xBBX", ""}, {"ILLEGAL CHARACTER: \xEF", "ILLEGAL CHARACTER: \xBB"}},
             Case{"x \xEF\xBB\xBF", {"X \xEF\xBB\xBF", ""},
                  {"ILLEGAL CHARACTER: \xEF", "ILLEGAL CHARACTER: \xBB", "ILLEGAL CHARACTER: \xBF"}},
         }) {
        const RecordingHost host = Format(c.Source);
        EXPECT_EQ(host.Lines(), c.Lines) << c.Source;
        EXPECT_EQ(host.Messages(), c.Messages) << c.Source;
    }
}

TEST(RuleActions, FormFeedIsDroppedSilently) {
    EXPECT_THAT(Format("a\f\n\fb").Lines(), ElementsAre("A B", ""));
}

TEST(RuleActions, InlineByteListStartsALineOneLevelDeeper) {
    // Inline stands at column two, its list at four, and y falls back to two after ";". Inside the
    // list "<" stays without the blanks a relation gets elsewhere. The first line is empty because
    // begin starts a new line even at the top.
    EXPECT_THAT(Format("begin inline($B8/<x); y end").Lines(),
                ElementsAre("", "Begin", "  Inline(", "    $B8/<X);", "  Y", "End", ""));
}

// CLASS is a keyword from Delphi on: before that, "class(" is a word and a
// parenthesis, and opens no body.
TEST(RuleActions, HeritageTypeObeysTheVersionRule) {
    struct Case {
        std::uint8_t Version;
        std::vector<std::string> Lines;
        std::int16_t Depth;
        bool InClassBody;
    };
    // The source has no end, so an opened body is still open when the run stops. Under
    // TurboPascal7 Z follows the parenthesis on its line and the depth stays 0; under Delphi Z
    // moves to a new line, two columns deeper, with depth 1.
    for (const Case& c : {Case{TurboPascal7, {"", "Type", "  X = Class(Y)Z;", "  "}, 0, false},
                          Case{Delphi, {"", "Type", "  X = Class(Y)", "    Z;", "    "}, 1, true}}) {
        FormatOptions options = ShowcaseOptions();
        options.language_version = c.Version;
        const RecordingHost host = Format("type X = class(Y) Z;", options);
        EXPECT_EQ(host.Lines(), c.Lines) << int(c.Version);
        // Run holds what the last scan left behind, so these checks must come before another
        // Format call.
        EXPECT_EQ(korvelin::Run.TypeBodyDepth, c.Depth) << int(c.Version);
        EXPECT_EQ(korvelin::Run.InClassBody, c.InClassBody) << int(c.Version);
    }
}

TEST(RuleActions, ObjectWithAncestorListOpensABodyFromTurboPascal6) {
    FormatOptions options = ShowcaseOptions();
    options.language_version = StandardPascal;
    EXPECT_THAT(Words(Format("object(y)", options))[0], T("Object", ClassIdentifier));
    options.language_version = TurboPascal6;
    EXPECT_THAT(Words(Format("object(y)", options))[0], T("Object", ClassReservedWord));
}

// Today's dialect writes the brackets of type arguments and parameters
// without blanks; a comparison keeps its blanks. Among statements what
// follows the matching ">" tells them apart.
TEST(RuleActions, TypeArgumentsStandWithoutBlanksAndComparisonsKeepTheirs) {
    constexpr FormatOptions kToday{1, 1, 3, 3, 0, 2, 0, 0, 4};
    // ListAhead reads on from "<". In "TList<Integer>.Create" the depth returns to 0 at ">" and
    // "." may follow a list. In "Max(A < C, D > E)" it also returns to 0, but E follows, so both
    // signs are comparisons. In "A < F(C > D)" the "(" stops the search. The ">>" in the
    // dictionary line closes two lists at once.
    const struct {
        const char* Statement;
        const char* Line;
    } statements[] = {
        {"L := TList<Integer>.Create", "L := TList<Integer>.Create"},
        {"D := TDictionary<string,TList<T>>.Create", "D := TDictionary<string, TList<T>>.Create"},
        {"X := Default(TPair<K, V>)", "X := Default(TPair<K, V>)"},
        {"M := Map<Integer>(A)", "M := Map<Integer>(A)"},
        {"B := A<C", "B := A < C"},
        {"B := (A < C) and (D > E)", "B := (A < C) and (D > E)"},
        {"B := Max(A < C, D > E)", "B := Max(A < C, D > E)"},
        {"B := A < F(C > D)", "B := A < F(C > D)"},
        {"B := A < C.D", "B := A < C.D"},
        {"B := A shr 2 > C", "B := A shr 2 > C"},
        {"B := (A < C) = (D > E)", "B := (A < C) = (D > E)"},
    };
    for (const auto& c : statements) {
        // The begin makes the block depth positive, which turns on the stricter test of what
        // follows ">".
        const std::string source = std::string("begin ") + c.Statement + " end.";
        EXPECT_THAT(Format(source, kToday).Lines(), ElementsAre("", "begin", std::string("  ") + c.Line, "end.", ""))
            << c.Statement;
    }
    // Outside a block the matching ">" is enough, whatever follows it, and ":" is allowed for
    // constraints. The ":" still gets its usual blanks, giving "T : class".
    const struct {
        const char* Declaration;
        const char* Line;
    } declarations[] = {
        {"TPair < K, V > = record", "  TPair<K, V> = record"},
        {"TFoo<T: class, constructor> = class", "  TFoo<T : class, constructor> = class"},
        {"TFunc2 = TFunc<T, TArray<U>>;", "  TFunc2 = TFunc<T, TArray<U>>;"},
    };
    for (const auto& c : declarations) {
        const std::vector<std::string> lines = Format(std::string("type ") + c.Declaration, kToday).Lines();
        ASSERT_GE(lines.size(), 3u) << c.Declaration;
        EXPECT_EQ(lines[2], c.Line) << c.Declaration;
    }
    // Before today's dialect every "<" and ">" is a comparison.
    EXPECT_THAT(Format("begin L := TList<Integer>.Create end.", ShowcaseOptions()).Lines(),
                ElementsAre("", "Begin", "  L := Tlist < Integer > .Create", "End.", ""));
}

}  // namespace
}  // namespace korvelin::testing
