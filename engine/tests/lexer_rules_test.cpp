// The generated Pascal automaton under the real scanner: what the rules'
// priorities, trailing contexts and start conditions settle.
#include <gtest/gtest.h>

#include <algorithm>

#include "lexer_observer.h"
#include "lexical_rules.h"

namespace korvelin::testing {
namespace {

// Scans short Pascal texts and compares the matches the scanner reports, each a rule with the text
// it took, with those expected. One table gives whole texts with their full sequence of matches. A
// second gives patterns in which a "~" marks a place for a separator; a text is made for each
// place and separator, and its first match shows whether the look-ahead chose the right rule. The
// last test turns this round with near misses, whose first word must stay a RuleWord.
struct RulesCase {
    std::string Text;
    // In each case the matched texts, joined in order, give back Text without a gap. What a
    // look-ahead reads is not part of its match and turns up again in the matches after it: in
    // "class { c } (" the first match is "class" alone, though the "(" behind the comment decided
    // its rule.
    std::vector<LexMatch> Expected;
};

const LexMatch NL{RuleNewLine, "\n"};
// Blanks in code are matched one at a time, so two in a row need SP twice, as in "cLaSs  (", and a
// tab is a RuleBlank match with its own text.
const LexMatch SP{RuleBlank, " "};

// Neighbouring cases often differ in one detail, and that detail decides the rule. "TFoo =
// class(TBar)" makes "class" a RuleHeritageType, while without the parenthesis it is a RuleWord.
// "1.5E3" is one number, but "1.;" gives the number "1" and a dot, and "5e" and "1E+" keep their
// exponent letter though no digits follow.
const std::vector<RulesCase>& Cases() {
    // The look-ahead of RuleProcTypeEquals passes over line ends and comments but reads only the
    // beginning of the next word, so "x = Functional" gets that rule as well. A rule that asked
    // for the whole word "function" would change this case.
    static const std::vector<RulesCase> cases = {
        {"unit ShowHow;\n", {{RuleWord, "unit"}, SP, {RuleWord, "ShowHow"}, {RuleSemicolon, ";"}, NL}},
        {"if a=b then begin\n",
         {{RuleWord, "if"}, SP, {RuleWord, "a"}, {RuleRelOp, "="}, {RuleWord, "b"}, SP, {RuleWord, "then"}, SP,
          {RuleWord, "begin"}, NL}},
        {"x := 'it''s';\n", {{RuleWord, "x"}, SP, {RuleAssign, ":="}, SP, {RuleString, "'it''s'"},
                             {RuleSemicolon, ";"}, NL}},
        {"'a'#13'b'\n", {{RuleString, "'a'"}, {RuleSpecialChar, "#"}, {RuleNumber, "13"}, {RuleString, "'b'"}, NL}},
        {"$FF\n", {{RuleHexNumber, "$FF"}, NL}},
        {"$G\n", {{RuleSpecialChar, "$"}, {RuleWord, "G"}, NL}},
        {"$1G\n", {{RuleHexNumber, "$1"}, {RuleWord, "G"}, NL}},
        {"a[1..10]\n", {{RuleWord, "a"}, {RuleBracket, "["}, {RuleNumber, "1"}, {RuleRange, ".."}, {RuleNumber, "10"},
                        {RuleBracket, "]"}, NL}},
        {"...\n", {{RuleRange, ".."}, {RuleDot, "."}, NL}},
        {"1.5E3\n", {{RuleNumber, "1.5E3"}, NL}},
        {"x := 1.;\n", {{RuleWord, "x"}, SP, {RuleAssign, ":="}, SP, {RuleNumber, "1"}, {RuleDot, "."},
                        {RuleSemicolon, ";"}, NL}},
        {"5e\n", {{RuleNumber, "5e"}, NL}},
        {"1E+\n", {{RuleNumber, "1E+"}, NL}},
        {"Foo_1 Foo _x x1 1x\n",
         {{RuleIdentifier, "Foo_1"}, SP, {RuleWord, "Foo"}, SP, {RuleIdentifier, "_x"}, SP, {RuleIdentifier, "x1"},
          SP, {RuleNumber, "1"}, {RuleWord, "x"}, NL}},
        {"(. .)\n", {{RuleAltOpenBracket, "(."}, SP, {RuleAltCloseBracket, ".)"}, NL}},
        {":= <= <> >= < > =\n",
         {{RuleAssign, ":="}, SP, {RuleRelOp, "<="}, SP, {RuleRelOp, "<>"}, SP, {RuleRelOp, ">="}, SP,
          {RuleLess, "<"}, SP, {RuleRelOp, ">"}, SP, {RuleRelOp, "="}, NL}},
        {"TFoo = class(TBar)\n",
         {{RuleWord, "TFoo"}, SP, {RuleRelOp, "="}, SP, {RuleHeritageType, "class"}, {RuleOpenParen, "("},
          {RuleWord, "TBar"}, {RuleCloseParen, ")"}, NL}},
        {"TFoo = class\n", {{RuleWord, "TFoo"}, SP, {RuleRelOp, "="}, SP, {RuleWord, "class"}, NL}},
        {"cLaSs  (\n", {{RuleHeritageType, "cLaSs"}, SP, SP, {RuleOpenParen, "("}, NL}},
        {"class { c } (\n", {{RuleHeritageType, "class"}, SP, {RuleBraceCommentOpen, "{"},
                             {RuleBraceCommentText, " c "}, {RuleBraceCommentClose, "}"}, SP, {RuleOpenParen, "("},
                             NL}},
        {"P = procedure(x: Integer);\n",
         {{RuleWord, "P"}, SP, {RuleProcTypeEquals, "="}, SP, {RuleWord, "procedure"}, {RuleOpenParen, "("},
          {RuleWord, "x"}, {RuleColon, ":"}, SP, {RuleWord, "Integer"}, 
          {RuleCloseParen, ")"}, {RuleSemicolon, ";"}, NL}},
        {"T =\n(* c *)\n function;\n",
         {{RuleWord, "T"}, SP, {RuleProcTypeEquals, "="}, NL, {RuleParenCommentOpen, "(*"},
          {RuleParenCommentText, " c "}, {RuleParenCommentCloseEol, "*)"}, NL, SP, {RuleWord, "function"},
          {RuleSemicolon, ";"}, NL}},
        {"x = Functional\n", {{RuleWord, "x"}, SP, {RuleProcTypeEquals, "="}, SP, {RuleWord, "Functional"}, NL}},
        {"a = (***) procedure\n",
         {{RuleWord, "a"}, SP, {RuleProcTypeEquals, "="}, SP, {RuleParenCommentOpen, "(*"},
          {RuleParenCommentText, "*"}, {RuleParenCommentClose, "*)"}, SP, {RuleWord, "procedure"}, NL}},
        {"{-}\n  x  :=1;\n{+}\n", {{RuleVerbatimBegin, "{-}"}, {RuleVerbatimNewLine, "\n"},
                                   {RuleVerbatimText, "  x  :=1;"}, {RuleVerbatimNewLine, "\n"},
                                   {RuleVerbatimEnd, "{+}"}, NL}},
        // A marker may have blanks before and after it on its line; the
        // blanks after a "{-}" are the region's, those after a "{+}" code's.
        {"  {-}\n", {{RuleVerbatimBegin, "  {-}"}, {RuleVerbatimNewLine, "\n"}}},
        {"{-} \n", {{RuleVerbatimBegin, "{-}"}, {RuleVerbatimText, " "}, {RuleVerbatimNewLine, "\n"}}},
        {"{-}\n\t{+}\t \n", {{RuleVerbatimBegin, "{-}"}, {RuleVerbatimNewLine, "\n"}, {RuleVerbatimEnd, "\t{+}"},
                             {RuleBlank, "\t"}, SP, NL}},
        {"// korvelin: off\n x\n  // korvelin: on \n",
         {{RuleVerbatimBegin, "// korvelin: off"}, {RuleVerbatimNewLine, "\n"}, {RuleVerbatimText, " x"},
          {RuleVerbatimNewLine, "\n"}, {RuleVerbatimEnd, "  // korvelin: on"}, SP, NL}},
        // Not markers: after code, with more on the line, or after more
        // blanks than a marker takes (they are read one by one).
        {"x {-}\n", {{RuleWord, "x"}, SP, {RuleBraceCommentOpen, "{"}, {RuleBraceCommentText, "-"},
                     {RuleBraceCommentCloseEol, "}"}, NL}},
        {"{-}x\n", {{RuleBraceCommentOpen, "{"}, {RuleBraceCommentText, "-"}, {RuleBraceCommentClose, "}"},
                    {RuleWord, "x"}, NL}},
        {"// korvelin: offset\n", {{RuleLineComment, "// korvelin: offset"}, NL}},
        {"//korvelin: off\n", {{RuleLineComment, "//korvelin: off"}, NL}},
        {"(* a *)\n", {{RuleParenCommentOpen, "(*"}, {RuleParenCommentText, " a "}, {RuleParenCommentCloseEol, "*)"},
                       NL}},
        {"(* a *) x\n", {{RuleParenCommentOpen, "(*"}, {RuleParenCommentText, " a "}, {RuleParenCommentClose, "*)"},
                         SP, {RuleWord, "x"}, NL}},
        {"(* a **)\n", {{RuleParenCommentOpen, "(*"}, {RuleParenCommentText, " a "}, {RuleParenCommentText, "*"},
                        {RuleParenCommentCloseEol, "*)"}, NL}},
        {"(* b *\n c *)\n", {{RuleParenCommentOpen, "(*"}, {RuleParenCommentText, " b "}, {RuleParenCommentText, "*"},
                             {RuleParenCommentNewLine, "\n"}, {RuleParenCommentText, " c "},
                             {RuleParenCommentCloseEol, "*)"}, NL}},
        {"{ a (* b }\n", {{RuleBraceCommentOpen, "{"}, {RuleBraceCommentText, " a (* b "},
                          {RuleBraceCommentCloseEol, "}"}, NL}},
        {"{$I-}\n", {{RuleBraceCommentOpen, "{"}, {RuleBraceCommentText, "$I-"}, {RuleBraceCommentCloseEol, "}"},
                     NL}},
        {"x ! y\n", {{RuleWord, "x"}, SP, {RuleIllegalChar, "!"}, SP, {RuleWord, "y"}, NL}},
        {"s := 'open\n", {{RuleWord, "s"}, SP, {RuleAssign, ":="}, SP, {RuleIllegalChar, "'"}, {RuleWord, "open"},
                          NL}},
        {"'abc''\n", {{RuleString, "'abc'"}, {RuleIllegalChar, "'"}, NL}},
        {"\f\n", {{RuleFormFeed, "\f"}, NL}},
        {"a+=1;b-=c*=d/=e\n",
         {{RuleWord, "a"}, {RuleCompoundAssign, "+="}, {RuleNumber, "1"}, {RuleSemicolon, ";"}, {RuleWord, "b"},
          {RuleCompoundAssign, "-="}, {RuleWord, "c"}, {RuleCompoundAssign, "*="}, {RuleWord, "d"}, 
          {RuleCompoundAssign, "/="}, {RuleWord, "e"}, NL}},
        {"a<<1>>b><c<>d<=e>=f\n",
         {{RuleWord, "a"}, {RuleShiftOp, "<<"}, {RuleNumber, "1"}, {RuleShiftOp, ">>"}, {RuleWord, "b"},
          {RuleShiftOp, "><"}, {RuleWord, "c"}, {RuleRelOp, "<>"}, {RuleWord, "d"}, 
          {RuleRelOp, "<="}, {RuleWord, "e"}, {RuleRelOp, ">="}, {RuleWord, "f"}, NL}},
        {"x**2***y//z\n", {{RuleWord, "x"}, {RulePower, "**"}, {RuleNumber, "2"}, {RulePower, "**"},
                           {RuleArithOp, "*"}, {RuleWord, "y"}, {RuleLineComment, "//z"}, NL}},
        {"(**)**=\n", {{RuleParenCommentOpen, "(*"}, {RuleParenCommentClose, "*)"}, {RulePower, "**"},
                       {RuleRelOp, "="}, NL}},
        // Text blocks: the quotes that begin a line close one only when they
        // are as many as opened it; the quotes of an even run are strings.
        {"s = ''' \n ab 'c'\n  '''';\n  ''';\n", {{RuleWord, "s"}, SP, {RuleRelOp, "="}, SP,
                                         {RuleTextBlockOpen, "''' \n"}, {RuleTextBlockText, " "},
                                         {RuleTextBlockText, "ab 'c'"}, {RuleTextBlockNewLine, "\n"},
                                         {RuleTextBlockLineQuotes, "  ''''"}, {RuleTextBlockText, ";"},
                                         {RuleTextBlockNewLine, "\n"}, {RuleTextBlockLineQuotes, "  '''"},
                                         {RuleSemicolon, ";"}, NL}},
        {"'''''\n'''\n'''''+1\n", {{RuleTextBlockOpen, "'''''\n"}, {RuleTextBlockLineQuotes, "'''"},
                                   {RuleTextBlockNewLine, "\n"}, {RuleTextBlockLineQuotes, "'''''"},
                                   {RuleArithOp, "+"}, {RuleNumber, "1"}, NL}},
        {"x := '''';\ny := ''''\n", {{RuleWord, "x"}, SP, {RuleAssign, ":="}, SP, {RuleString, "''''"},
                                     {RuleSemicolon, ";"}, NL, {RuleWord, "y"}, SP, {RuleAssign, ":="}, SP,
                                     {RuleString, "''''"}, NL}},
    };
    return cases;
}

TEST(LexicalRules, EdgeCases) {
    for (const RulesCase& c : Cases()) {
        // The expectations below let the loop go on after a failure, so the trace is what tells
        // which text a message belongs to.
        SCOPED_TRACE(Escaped(c.Text));
        const LexRun run = ScanPascal(c.Text);
        // The whole sequence is compared, so a match too many, one missing, or one text split in
        // two fails the case even when every rule that did apply is right.
        EXPECT_EQ(run.Matches, c.Expected);
        // Characters no other rule takes, like the "!" in "x ! y" or the open quote in "s :=
        // 'open", must come out as RuleIllegalChar matches with the scan going on behind them, not
        // as a fatal end of the run.
        EXPECT_FALSE(run.FatalLetter.has_value());
    }
}

// What may stand between the words and symbols a look-ahead waits for:
// blanks, line ends and comments of every kind, compiler directives among them.
const char* const kSeparators[] = {"\n", "{c}", "(*c*)", "//c\n", "{$IFDEF X}", "(*$I x*)", " \t\n  "};

// A pattern from which many texts are made, with the first match they must all begin with.
// Whatever stands in the places, rule and matched text have to stay the same.
struct LookAheadCase {
    std::string Text;  // each "~" a place where a separator may stand
    LexicalRule Rule;
    // Just the leading word or symbol, without what was read to choose the rule:
    // "record~helper~for~TFoo" matches "record".
    std::string Match;
};

// One case or more for each rule that looks ahead.
const std::vector<LookAheadCase>& LookAheadCases() {
    // The same first word leads to different rules by what follows, sometimes far behind it.
    // "class~abstract~(~TBar~,~IFoo~)~;" is a RuleHeritageWithoutBody because of the semicolon
    // after the list, whereas "class~sealed~(~TBase~)~X", with a word there instead, is a
    // RuleHeadingHeritage. A new case must begin with the word or symbol under test, since no
    // later match is looked at.
    static const std::vector<LookAheadCase> cases = {
        {"class~(TBar)", RuleHeritageType, "class"},
        {"=~procedure", RuleProcTypeEquals, "="},
        {"class~procedure P;", RuleClassRoutine, "class"},
        {"class~var X", RuleClassVar, "class"},
        {"class~property X", RuleClassMember, "class"},
        {"class~;", RuleTypeWithoutBody, "class"},
        {"class~of~TObject;", RuleTypeWithoutBody, "class"},
        {"class~abstract~(~TBar~,~IFoo~)~;", RuleHeritageWithoutBody, "class"},
        {"interface~(IUnknown)", RuleInterfaceHeritage, "interface"},
        {"of~object;", RuleOfObject, "of"},
        {":~function;", RuleProcTypeColon, ":"},
        {"dispinterface~['{0}']", RuleDispinterface, "dispinterface"},
        {"strict~private X", RuleStrictPrivate, "strict"},
        {"strict~protected X", RuleStrictProtected, "strict"},
        {"record~helper~for~TFoo", RuleHelperType, "record"},
        {"type~helper~(~TBase~)~for~Integer", RuleHelperType, "type"},
        {"helper~for", RuleHelper, "helper"},
        {"inline~($90)", RuleInlineCode, "inline"},
        {"class~sealed~external~'it''s'~name~'X'~;", RuleExternalWithoutBody, "class"},
        {"objcprotocol~external~name~'P'~(~NSObject~)~;", RuleExternalWithoutBody, "objcprotocol"},
        {"class~: Word", RuleTypeWordAsName, "class"},
        {"objccategory~external", RuleForeignClass, "objccategory"},
        {"cppclass~external~'lib'~(~TBase~)", RuleHeadingHeritage, "cppclass"},
        {"class~sealed~(~TBase~)~X", RuleHeadingHeritage, "class"},
        {"objcclass~(~NSObject~)", RuleHeadingHeritage, "objcclass"},
    };
    return cases;
}

// Each place of each case with each separator, the other places holding a
// blank.
TEST(LexicalRules, LookAheadsReadEverySeparatorInEveryPlace) {
    for (const LookAheadCase& c : LookAheadCases()) {
        // A case is run once for each place and separator: "class~of~TObject;" has two places and
        // with seven separators makes 14 texts. A case without a "~" would make none and pass
        // unchecked, so each needs at least one.
        const int places = int(std::count(c.Text.begin(), c.Text.end(), '~'));
        for (int place = 0; place < places; ++place) {
            for (const char* separator : kSeparators) {
                std::string text;
                // Number of the "~" reached next, compared with place before it is raised. With
                // place 1 and the separator "{c}", "class~of~TObject;" becomes "class
                // of{c}TObject;": the first place gets a blank, the second the separator.
                int seen = 0;
                for (char ch : c.Text) {
                    if (ch != '~') text += ch;
                    else text += seen++ == place ? separator : " ";
                }
                text += '\n';
                SCOPED_TRACE(Escaped(text));
                const LexRun run = ScanPascal(text);
                // Guards the access to the first match below. A failed ASSERT leaves the whole
                // test, so the texts after this one are not tried.
                ASSERT_FALSE(run.Matches.empty());
                // The extra parentheses keep the commas inside the braces from splitting the
                // macro's arguments.
                EXPECT_EQ(run.Matches[0], (LexMatch{c.Rule, c.Match}));
                EXPECT_FALSE(run.FatalLetter.has_value());
            }
        }
    }
}

// Where what follows only looks like what a look-ahead waits for, the word is
// a plain word: a comment is no ancestor list, nor EXTERNALNAME the directive,
// nor a second string its NAME.
TEST(LexicalRules, LookAlikesAreNoLookAheads) {
    // Each text comes close to a pattern of the table above and misses it in one point. In "record
    // helpers for" the word must end after "helper" for the look-ahead to hold, unlike "x =
    // Functional" in the first table, where a longer word is enough. In "inline (*c*);" the "("
    // opens a comment, and behind it comes a semicolon, not a parenthesis.
    const std::pair<const char*, const char*> cases[] = {
        {"object (*c*) stdcall;\n", "object"},   {"class externalname 'X';\n", "class"},
        {"class external 'a' 'b';\n", "class"},  {"inline (*c*);\n", "inline"},
        {"interface {c} (*c*) x\n", "interface"}, {"record helpers for\n", "record"},
    };
    for (const auto& [text, word] : cases) {
        SCOPED_TRACE(Escaped(text));
        const LexRun run = ScanPascal(text);
        ASSERT_FALSE(run.Matches.empty());
        // Checks the text too: the plain word must end where the word ends and take nothing of
        // what the look-ahead tried.
        EXPECT_EQ(run.Matches[0], (LexMatch{RuleWord, word}));
    }
}

}  // namespace
}  // namespace korvelin::testing
