/*
 * Checks the token reader and the comparison through tables of short Pascal texts. Read flattens a
 * token list into one string, so that an expected reading fits on a line beside its text. The
 * comparison table gives pairs of texts with the message and both line numbers expected, or an
 * empty message where the pair must read the same.
 */
#include <gtest/gtest.h>

#include <string>

#include "code_tokens.h"

namespace korvelin::verify {
namespace {

// The tokens joined by "|"; an assembler line end shows as "<nl>", a blank
// before a token as "_".
std::string Read(std::string_view text) {
    std::string shown;
    for (const CodeToken& t : ReadCodeTokens(text)) {
        // The separator goes before the blank mark, so "_" sits directly on the token it belongs
        // to, as in "jne|_.|Ldiff".
        if (!shown.empty()) shown += '|';
        if (t.BlankBefore) shown += '_';
        shown += t.Kind == TokenKind::LineEnd ? std::string("<nl>") : std::string(t.Text);
    }
    return shown;
}

// Both are C strings, so a text with a NUL inside cannot be a row here and is checked apart, with
// its length given.
struct ReadCase {
    const char* Text;
    const char* Tokens;
};

TEST(CodeTokens, ReadsAsTheCompilersDo) {
    // Many rows probe where a token stops. "1..10" reads as 1, .. and 10, since the first dot is
    // not taken as a fraction, and "2e-" falls apart into 2, e and - because no exponent digit
    // follows. In "$G" the dollar sign stands alone, as G is no hex digit.
    const ReadCase cases[] = {
        {"unit ShowHow;", "unit|ShowHow|;"},
        {"x:=a+b*c;", "x|:=|a|+|b|*|c|;"},
        {"{ comment } x (* another *) y // to the end\nz", "x|y|z"},
        {"{ a { b } c }", "c|}"},                        // braces do not nest
        {"(* a (* b *) c *)", "c|*|)"},
        {"(*) still a comment *) x", "x"},
        {"{$I  foo.inc} (*$mode objfpc*) { $ not one }", "{$I  foo.inc}|(*$mode objfpc*)"},
        {"'it''s' 'a'#13'b' #$0D#10", "'it''s'|'a'|#13|'b'|#$0D|#10"},
        {"'' ''''", "''|''''"},
        {"s := 'open\nx", "s|:=|'|open|x"},              // a quote that closes none
        {"'abc''", "'abc'|'"},
        {"'a' 'b'", "'a'|'b'"},
        {"$FF $G $1G &17 &8 %101 %2 &begin & x", "$FF|$|G|$1|G|&17|&|8|%101|%|2|&begin|&|x"},
        {"1.5E+3 1..10 1.e5 5Etype 2e- x1 1x _y", "1.5E+3|1|..|10|1|.|e5|5|Etype|2|e|-|x1|1|x|_y"},
        {":= <= >= <> .. (. .) += -= *= /= << >> >< ** @@", ":=|<=|>=|<>|..|(.|.)|+=|-=|*=|/=|<<|>>|><|**|@@"},
        {"....:<<<=>", "...|.|:|<<|<=|>"},
        {"a!b\"c?\\|~}`", "a|!|b|\"|c|?|\\|||~|}|`"},
        {"\xEF\xBB\xBFunit \xE6x;", "\xEF|\xBB|\xBF|unit|\xE6|x|;"},
        {"a\tb\fc\vd\r\ne\rf", "a|b|c|d|e|f"},
        // Text blocks: one token from the opening quotes to as many that
        // begin a line; fewer or more there are the block's text.
        {"s := '''\n  a { b } '' '''' \n  '''';\n  ''';", "s|:=|'''\n  a { b } '' '''' \n  '''';\n  '''|;"},
        {"s := '''''  \r\n '''\r\n  '''''+x", "s|:=|'''''  \r\n '''\r\n  '''''|+|x"},
        {"s := ''' x\n'''", "s|:=|''|'|x|''|'"},               // not at its line's end: no block
        {"s := ''''\n''''", "s|:=|''''|''''"},                // an even run is a string
        {"s := '''\n never closed", "s|:=|'''\n never closed"},
    };
    for (const ReadCase& c : cases) EXPECT_EQ(Read(c.Text), c.Tokens) << c.Text;
    // The explicit length of 6 carries the view past the NUL; built from the bare literal it would
    // stop there by itself and the check would prove nothing.
    EXPECT_EQ(Read(std::string_view("a b\0 c", 6)), "a|b");   // the input ends at NUL
    EXPECT_EQ(Read("a b\x1a c"), "a|b");                       // and at Ctrl-Z
}

TEST(CodeTokens, AssemblerKeepsLineEndsAndBlanks) {
    // In the first row the line end after asm gives no token, the "%" of %eax is marked for the
    // blank before it, and the "%" of %ebx, right after the comma, is not. In the row with
    // comments, "nop{y}nop" gives "_nop", as a comment counts as a blank, while the nop after "; "
    // has no mark.
    const ReadCase cases[] = {
        {"asm\n  movl %eax,%ebx\n  jne .Ldiff\n.Lloop:\nend;",
         "asm|movl|_%|eax|,|%|ebx|<nl>|jne|_.|Ldiff|<nl>|.|Lloop|:|end|;"},
        {"asm movl %eax,%ebx end", "asm|movl|_%|eax|,|%|ebx|end"},
        // Blank lines, comments and line ends after ";" separate as one line end does.
        {"asm\n\n  nop // c\n\n  {x} nop; nop\n  nop;\n  nop{y}nop\n\nend", 
         "asm|nop|<nl>|nop|;|nop|<nl>|nop|;|nop|_nop|end"},
        {"begin a  b\nc end", "begin|a|b|c|end"},          // only in assembler
        {"&asm x\ny", "&asm|x|y"},
    };
    for (const ReadCase& c : cases) EXPECT_EQ(Read(c.Text), c.Tokens) << c.Text;
}

TEST(CodeTokens, GivesEachTokenItsLine) {
    const auto tokens = ReadCodeTokens("a\r\nb {\n\n} c\rd (*\r\n*) 'x'\n\ne");
    // Stops the test on a wrong count, since the loop below indexes six tokens.
    ASSERT_EQ(tokens.size(), 6u);
    const std::uint32_t lines[] = {1, 2, 4, 5, 6, 8};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(tokens[i].Line, lines[i]) << tokens[i].Text;
}

// The line numbers may be left out of rows that read the same, where they are not looked at.
struct CompareCase {
    const char* Source;
    const char* Formatted;
    const char* Difference;  // "" when they read the same
    std::uint32_t SourceLine = 0, FormattedLine = 0;
};

TEST(CodeTokens, ComparesSourceWithFormattedText) {
    const CompareCase cases[] = {
        {"unit a; {c}\r\nbegin X:=$ff; end.", "UNIT A;\n\nBEGIN\n  x := $FF;\nEND.\n", ""},
        {"s:='Ab';", "S := 'Ab';", ""},
        {"{$define  X\n   := 1}", "{$define X := 1}", ""},
        {"asm\n  nop\nend", "ASM\n      nop\nEND", ""},
        {"form: char; ... );", "Form: Char; ...);", ""},
        {"x := foo;", "x := foobar;", "'foo' became 'foobar'", 1, 1},
        {"s := 'Ab';", "s := 'ab';", "''Ab'' became ''ab''", 1, 1},
        {"{$I Foo.inc}", "{$i foo.inc}", "'{$I Foo.inc}' became '{$i foo.inc}'", 1, 1},
        {"a\nb := %101;", "a\nb := % 101;", "'%101' became '%'", 2, 2},
        {"a;\n//x\nindex := 1;", "a;\n//x index := 1;", "'index' was lost", 3, 2},
        {"a", "a b", "'b' was added", 1, 1},
        {"asm\n jne .Ldiff\nend", "asm\n jne.Ldiff\nend", "the blank before '.' was lost", 2, 2},
        {"asm\n movl %eax,%ebx\nend", "asm\n movl %eax, %ebx\nend", "a blank came before '%'", 2, 2},
        {"asm\n nop\n nop\nend", "asm\n nop nop\nend", "a line end became 'nop'", 2, 2},
        // Long enough for the readers' blocks of sixteen characters.
        {"BEGIN WriteLn(Total, Count); END.", "begin\n  writeln(total, count);\nend.", ""},
        {"procedure LongEnoughName(a, b: integer); begin x := 'Ab'; end;",
         "procedure LongEnoughName(a, b: integer); begin x := 'ab'; end;", "''Ab'' became ''ab''", 1, 1},
        {"unit LongUnitName;\ninterface\nuses SysUtils;\nimplementation\nbegin x := foo; end.",
         "unit LongUnitName;\ninterface\nuses SysUtils;\nimplementation\nbegin x := foobar; end.",
         "'foo' became 'foobar'", 5, 5},
        {"begin\r\n  x := 1;\r\n  y := 2;\r\nend.", "begin\r\n  x := 1;\r\n  y := 3;\r\nend.", "'2' became '3'", 3, 3},
        {"begin x := 1; (* a, b *) y := 2; end.", "begin x := 1; (* a,\nb *) y := 3; end.", "'2' became '3'", 1, 2},
        {"begin x := 1; {$IFDEF Foo} y; end.", "begin x := 1; {$ifdef foo} y; end.",
         "'{$IFDEF Foo}' became '{$ifdef foo}'", 1, 1},
        {"begin alphabetagamma := 1; end.", "begin alphabeta gamma := 1; end.",
         "'alphabetagamma' became 'alphabeta'", 1, 1},
        {"begin VeryLongIdentifierName := 1; end.", "begin VeryLongIdentifierNam := 1; end.",
         "'VeryLongIdentifierName' became 'VeryLongIdentifierNam'", 1, 1},
        {"x := AVeryLongIdentifierOfThirtyFiveChars; y := 1;",
         "x := averylongidentifierofthirtyfivechars; y := 1;", ""},
        {"begin TheFirstSixteenCharsAndMore := 1; end.", "begin TheFirstSixteenCharsAndMorE2 := 1; end.",
         "'TheFirstSixteenCharsAndMore' became 'TheFirstSixteenCharsAndMorE2'", 1, 1},
        {"begin x := 12345; y := 1.5e3; end.", "begin x := 12345; y := 1.5E3; end.", ""},
        {"begin x := 12345; y := 2; end.", "begin x := 1234 5; y := 2; end.", "'12345' became '1234'", 1, 1},
        {"begin x := 1;\n  asm\n  movl %eax,%ebx\n  end;\nend.",
         "begin x := 1;\n  asm\n  movl %eax, %ebx\n  end;\nend.", "a blank came before '%'", 3, 3},
        {"begin x := a(*b*)+(c); y := d; end.", "begin x := a+(c); y := d; end.", ""},
        {"begin x := a(c)*(d); y := e; end.", "begin x := a(*c)*(d); y := e; end.", "'(' was lost", 1, 1},
        // A stretch alike ends only where a token surely ends in both texts.
        {"begin x := i+1; y := i-1; z := a[1]; end.", "begin x := i + 1; y := i - 1; z := a[1]; end.", ""},
        {"begin x := #%101 + y; end.", "begin x := # %101 + y; end.", "'#%101' became '#'", 1, 1},
        {"begin x := 1.5 + y; end.", "begin x := 1. 5 + y; end.", "'1.5' became '1'", 1, 1},
        {"begin x := 1e+5 + y; end.", "begin x := 1e+ 5 + y; end.", "'1e+5' became '1'", 1, 1},
        {"begin x := $FF + y; end.", "begin x := $ FF + y; end.", "'$FF' became '$'", 1, 1},
        {"begin x := a..b + y; end.", "begin x := a. .b + y; end.", "'..' became '.'", 1, 1},
        {"begin x := y//z\n; end.", "begin x := y/ /z\n; end.", "';' became '/'", 2, 1},
        {"begin x := y(*z*); end.", "begin x := y( *z*); end.", "';' became '('", 1, 1},
        // A text block compares byte for byte, but for its line ends.
        {"x :=\n  '''\n  a  b\r\n  ''';", "x := '''\n  a  b\n  ''';", ""},
        {"x := '''\n  <b>Hi</b>\n  there\n  ''';", "x := '''\n  <b>Hi</b>\n  there \n  ''';",
         "in a text block, '  there' became '  there '", 3, 3},
        {"x := '''\n  a\n  ''';", "x := '''\n    a\n    ''';", "in a text block, '  a' became '    a'", 2, 2},
        {"x := '''\n  a\n  ''';", "x := '''\n  a\n\n  ''';", "in a text block, '  '''' became ''", 3, 3},
    };
    for (const CompareCase& c : cases) {
        const auto d = CompareCodeTokens(c.Source, c.Formatted);
        if (*c.Difference == '\0') {
            // The message part is evaluated on failure alone, which is when d holds a value to
            // read.
            EXPECT_FALSE(d) << c.Source << " -> " << d->What;
            continue;
        }
        // ASSERT rather than EXPECT, because the checks after it read through d; a missing
        // difference ends the whole test at that row.
        ASSERT_TRUE(d) << c.Source;
        EXPECT_EQ(d->What, c.Difference);
        EXPECT_EQ(d->SourceLine, c.SourceLine) << c.Source;
        EXPECT_EQ(d->FormattedLine, c.FormattedLine) << c.Source;
    }
}

}  // namespace
}  // namespace korvelin::verify
