// The generated Pascal automaton under the real scanner: what the rules'
// priorities, trailing contexts and start conditions settle.
#include <gtest/gtest.h>

#include "lexer_observer.h"

namespace korvelin::testing {
namespace {

struct RulesCase {
    std::string Text;
    std::vector<LexMatch> Expected;
};

const LexMatch NL{1, "\n"};
const LexMatch SP{2, " "};

const std::vector<RulesCase>& Cases() {
    static const std::vector<RulesCase> cases = {
        {"unit ShowHow;\n", {{4, "unit"}, SP, {4, "ShowHow"}, {24, ";"}, NL}},
        {"if a=b then begin\n",
         {{4, "if"}, SP, {4, "a"}, {15, "="}, {4, "b"}, SP, {4, "then"}, SP, {4, "begin"}, NL}},
        {"x := 'it''s';\n", {{4, "x"}, SP, {6, ":="}, SP, {7, "'it''s'"}, {24, ";"}, NL}},
        {"'a'#13'b'\n", {{7, "'a'"}, {41, "#"}, {10, "13"}, {7, "'b'"}, NL}},
        {"$FF\n", {{11, "$FF"}, NL}},
        {"$G\n", {{41, "$"}, {4, "G"}, NL}},
        {"$1G\n", {{11, "$1"}, {4, "G"}, NL}},
        {"a[1..10]\n", {{4, "a"}, {17, "["}, {10, "1"}, {13, ".."}, {10, "10"}, {17, "]"}, NL}},
        {"...\n", {{13, ".."}, {12, "."}, NL}},
        {"1.5E3\n", {{10, "1.5E3"}, NL}},
        {"x := 1.;\n", {{4, "x"}, SP, {6, ":="}, SP, {10, "1"}, {12, "."}, {24, ";"}, NL}},
        {"5e\n", {{10, "5e"}, NL}},
        {"1E+\n", {{10, "1E+"}, NL}},
        {"Foo_1 Foo _x x1 1x\n",
         {{5, "Foo_1"}, SP, {4, "Foo"}, SP, {5, "_x"}, SP, {5, "x1"}, SP, {10, "1"}, {4, "x"}, NL}},
        {"(. .)\n", {{18, "(."}, SP, {19, ".)"}, NL}},
        {":= <= <> >= < > =\n",
         {{6, ":="}, SP, {15, "<="}, SP, {15, "<>"}, SP, {15, ">="}, SP, {16, "<"}, SP, {15, ">"}, SP, {15, "="}, NL}},
        {"TFoo = class(TBar)\n",
         {{4, "TFoo"}, SP, {15, "="}, SP, {3, "class"}, {20, "("}, {4, "TBar"}, {21, ")"}, NL}},
        {"TFoo = class\n", {{4, "TFoo"}, SP, {15, "="}, SP, {4, "class"}, NL}},
        {"cLaSs  (\n", {{3, "cLaSs"}, SP, SP, {20, "("}, NL}},
        {"class { c } (\n", {{3, "class"}, SP, {29, "{"}, {30, " c "}, {31, "}"}, SP, {20, "("}, NL}},
        {"P = procedure(x: Integer);\n",
         {{4, "P"}, SP, {14, "="}, SP, {4, "procedure"}, {20, "("}, {4, "x"}, {8, ":"}, SP, {4, "Integer"},
          {21, ")"}, {24, ";"}, NL}},
        {"T =\n(* c *)\n function;\n",
         {{4, "T"}, SP, {14, "="}, NL, {34, "(*"}, {35, " c "}, {37, "*)"}, NL, SP, {4, "function"}, {24, ";"}, NL}},
        {"x = Functional\n", {{4, "x"}, SP, {14, "="}, SP, {4, "Functional"}, NL}},
        {"a = (***) procedure\n",
         {{4, "a"}, SP, {14, "="}, SP, {34, "(*"}, {35, "*"}, {36, "*)"}, SP, {4, "procedure"}, NL}},
        {"{-}\n  x  :=1;\n{+}\n", {{25, "{-}"}, {28, "\n"}, {27, "  x  :=1;"}, {28, "\n"}, {26, "{+}"}, NL}},
        {"  {-}\n", {SP, SP, {29, "{"}, {30, "-"}, {32, "}"}, NL}},
        {"{-} \n", {{29, "{"}, {30, "-"}, {31, "}"}, SP, NL}},
        {"(* a *)\n", {{34, "(*"}, {35, " a "}, {37, "*)"}, NL}},
        {"(* a *) x\n", {{34, "(*"}, {35, " a "}, {36, "*)"}, SP, {4, "x"}, NL}},
        {"(* a **)\n", {{34, "(*"}, {35, " a "}, {35, "*"}, {37, "*)"}, NL}},
        {"(* b *\n c *)\n", {{34, "(*"}, {35, " b "}, {35, "*"}, {38, "\n"}, {35, " c "}, {37, "*)"}, NL}},
        {"{ a (* b }\n", {{29, "{"}, {30, " a (* b "}, {32, "}"}, NL}},
        {"{$I-}\n", {{29, "{"}, {30, "$I-"}, {32, "}"}, NL}},
        {"x ! y\n", {{4, "x"}, SP, {42, "!"}, SP, {4, "y"}, NL}},
        {"s := 'open\n", {{4, "s"}, SP, {6, ":="}, SP, {42, "'"}, {4, "open"}, NL}},
        {"'abc''\n", {{7, "'abc'"}, {42, "'"}, NL}},
        {"\f\n", {{40, "\f"}, NL}},
        {"a+=1;b-=c*=d/=e\n",
         {{4, "a"}, {43, "+="}, {10, "1"}, {24, ";"}, {4, "b"}, {43, "-="}, {4, "c"}, {43, "*="}, {4, "d"},
          {43, "/="}, {4, "e"}, NL}},
        {"a<<1>>b><c<>d<=e>=f\n",
         {{4, "a"}, {44, "<<"}, {10, "1"}, {44, ">>"}, {4, "b"}, {44, "><"}, {4, "c"}, {15, "<>"}, {4, "d"},
          {15, "<="}, {4, "e"}, {15, ">="}, {4, "f"}, NL}},
        {"x**2***y//z\n", {{4, "x"}, {45, "**"}, {10, "2"}, {45, "**"}, {22, "*"}, {4, "y"}, {39, "//z"}, NL}},
        {"(**)**=\n", {{34, "(*"}, {36, "*)"}, {45, "**"}, {15, "="}, NL}},
    };
    return cases;
}

TEST(LexicalRules, EdgeCases) {
    for (const RulesCase& c : Cases()) {
        SCOPED_TRACE(Escaped(c.Text));
        const LexRun run = ScanPascal(c.Text);
        EXPECT_EQ(run.Matches, c.Expected);
        EXPECT_FALSE(run.FatalLetter.has_value());
    }
}

}  // namespace
}  // namespace korvelin::testing
