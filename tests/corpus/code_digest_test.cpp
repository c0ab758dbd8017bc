/*
 * Pins down which characters and words count as code, then checks the comparison built on them,
 * including the exact wording of its messages. Positions in the messages count from 0 in the
 * reduced text, not in the source.
 */
#include <gtest/gtest.h>

#include "code_digest.h"

namespace korvelin::corpus {
namespace {

TEST(CodeDigest, KeepsCodeCharactersFoldedAndWordsApart) {
    EXPECT_EQ(CodeCharacters("Begin X := 'a b'; { c } End."), "beginx:=ab;{cend.");
    EXPECT_EQ(NonBlankCharacters("Begin X := 'a b'; { c } End.\t&%\"!|\\?~}\f\r\n\xE4\x01"),
              "beginx:='ab';{c}end.&%\"!|\\?~}\xE4\x01");
    EXPECT_EQ(Words("x1 := 1to _y 0FFh $for $ x 1.5E+3 5Etype"),
              (std::vector<std::string>{"x1", "1", "to", "_y", "0", "ffh", "$f", "or", "x", "1",
                                        "5e", "3", "5e", "type"}));
}

TEST(CodeDigest, ComparesFormattedTextWithItsSource) {
    EXPECT_EQ(CompareCode("x as y;\r\n", "X As Y;\n"), "");
    // The length is given because the literal holds a NUL; " rest" lies behind it and is not
    // missed.
    EXPECT_EQ(CompareCode(std::string_view("a; b\0 rest", 10), "A;\nB\n"), "");  // input ends at NUL
    EXPECT_EQ(CompareCode("x as y", "XAsY"), "words differ at word 0: source \"x\", formatted \"xasy\"");
    EXPECT_EQ(CompareCode("a := b;", "a := ;"),
              "code characters differ at 3: source \"a:=b;\", formatted \"a:=;\"");
    EXPECT_EQ(CompareCode("x := %101;", "x := 101;"),
              "code characters differ at 3: source \"x:=%101;\", formatted \"x:=101;\"");
    // The percent sign is not among the code characters, so its loss passes here though the
    // default comparison reports it.
    EXPECT_EQ(CompareCode("x := %101;", "x := 101;", Characters::Code), "");
}

}  // namespace
}  // namespace korvelin::corpus
