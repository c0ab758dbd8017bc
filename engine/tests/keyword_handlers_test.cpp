// The reserved-word table, the version rule and the kinds of keywords, run
// through the real scanner.
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "format_run.h"
#include "keywords.h"
#include "recording_host.h"
#include "reserved_word_table.h"

namespace korvelin::testing {
namespace {

using ::testing::ElementsAre;

// Everything but the version comes from the showcase options, so the expected texts in these tests
// rest on their case rules too: "as" comes out as "As".
FormatOptions WithVersion(std::uint8_t version) {
    FormatOptions o = ShowcaseOptions();
    o.language_version = version;
    return o;
}

RecordingHost Format(std::string_view source, const FormatOptions& options) {
    return FormatRecorded(source, options);
}

// The 96 words of the versions up to Delphi 1.0 and 2.0, and today's
// directives after them.
TEST(ReservedWordTable, HoldsNinetySixWordsUpToDelphiInByteOrder) {
    const auto table = ReservedWordTable();
    // Comparing versions with <= needs their values to rise in order of release; the version loops
    // further down need that as well.
    const auto upToDelphi = std::count_if(table.begin(), table.end(), [](const ReservedWord& entry) {
        return entry.FirstVersion <= Delphi;
    });
    // The two counts together pin 34 words that start after Delphi. A new word of that kind
    // changes only the total, while one from Delphi or earlier changes both numbers.
    EXPECT_EQ(upToDelphi, 96);
    EXPECT_EQ(table.size(), 130u);
    EXPECT_EQ(table.front().Word, "ABSOLUTE");
    EXPECT_EQ(table.back().Word, "XOR");
    // Strictly less for each neighbouring pair proves the order of the whole table and also that
    // no word stands in it twice.
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].Word, table[i].Word) << table[i].Word;
}

TEST(ReservedWordTable, FindsEveryWordInAnyLetterCase) {
    for (const ReservedWord& entry : ReservedWordTable()) {
        const std::string lower = LowerText(entry.Word);
        // Addresses are compared, not contents: the lookup must answer the table's own entry, and
        // an equal copy would fail.
        EXPECT_EQ(FindReservedWord(entry.Word), &entry);
        EXPECT_EQ(FindReservedWord(lower), &entry) << lower;
        EXPECT_EQ(FindReservedWord(FirstBigText(entry.Word)), &entry);
    }
}

TEST(ReservedWordTable, WordsOutsideTheTableAreNotFound) {
    // "A" sorts before the first entry and "ZZZ" after the last, while "ENDS" only begins like a
    // keyword. The odd bytes probe the letter case folding: % (0x25), 0x05, 0xC5 and 0xE5 have the
    // same low five bits as E (0x45), so a lookup that compared just those bits would take "B%GIN"
    // for BEGIN. The characters @ and ` sit directly before A and a.
    for (std::string_view word : {"AS", "CHAR", "CARDINAL", "FINALIZATION", "A", "ZZZ", "ENDS",
                                  "IMPLEMENTATIONS", "", "B%GIN", "B\x05GIN", "B\xC5GIN",
                                  "B\xE5GIN", "B_GIN", "TH\x05N", "W@TH", "W`TH"})
        EXPECT_EQ(FindReservedWord(word), nullptr) << word;
}

TEST(DispatchKeyword, AnswersFalseAndWritesNothingForOtherWords) {
    // The words still get the case rule for identifiers, so a word missing from the table is
    // written like a name, not passed through raw.
    const RecordingHost host = Format("as char cardinal finalization", WithVersion(Delphi));
    EXPECT_THAT(Words(host), ElementsAre(T("As", ClassIdentifier), T("Char", ClassIdentifier),
                                         T("Cardinal", ClassIdentifier),
                                         T("Finalization", ClassIdentifier)));
}

// Before its first version a keyword is an identifier and changes nothing:
// the run looks exactly as for a word that is not in the table.
TEST(DispatchKeyword, VersionRuleMakesLaterKeywordsIdentifiers) {
    for (const ReservedWord& entry : ReservedWordTable()) {
        // The bound is exclusive, so a word that exists since StandardPascal gets no run here, and
        // one that came after Delphi is tried under Delphi too.
        for (int version = StandardPascal; version < entry.FirstVersion; ++version) {
            const std::string source = LowerText(entry.Word) + "\n";
            const RecordingHost host = Format(source, WithVersion(std::uint8_t(version)));
            // The whole list of calls is matched, layout included, so a handler that added so much
            // as a line break or an indent before its version would fail.
            EXPECT_THAT(host.Calls, ElementsAre(T(FirstBigText(entry.Word), ClassIdentifier), N,
                                                T("", ClassLayout), T("", ClassLayout)))
                << entry.Word << " under version " << version;
        }
    }
}

// From its first version on a keyword is never written as an identifier,
// except where its handler says so (PUBLIC outside a class body, READ and
// WRITE outside a property declaration).
TEST(DispatchKeyword, FromItsFirstVersionAWordIsAKeyword) {
    for (const ReservedWord& entry : ReservedWordTable()) {
        if (entry.Word == "PUBLIC" || entry.Word == "READ" || entry.Word == "WRITE") continue;
        // Words first known after Delphi get no run in this loop, since it ends at Delphi. Only
        // the class is checked, because the table mixes reserved words, directives and predefined
        // types.
        for (int version = entry.FirstVersion; version <= Delphi; ++version) {
            const RecordingHost host = Format(LowerText(entry.Word), WithVersion(std::uint8_t(version)));
            for (const HostCall& c : host.Calls)
                EXPECT_NE(c.Class, ClassIdentifier) << entry.Word << " under version " << version;
        }
    }
}

// One row: a source text, the version it is formatted under, and the words expected from the host
// in order, each with its text after the case rule and its class.
struct KindCase {
    const char* Source;
    std::uint8_t Version;
    std::vector<HostCall> Words;
};

class KeywordKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(KeywordKinds, WordsGetTheClassAndCaseRuleOfTheirKind) {
    FormatOptions options = WithVersion(GetParam().Version);
    // A case rule of its own for each kind, so that the rule shows which one applied.
    options.case_reserved_word = AllUpper;
    options.case_std_directive = AllLower;
    // "Double" looks the same under FirstBig and DontChange, so in the two rows for it the class
    // alone tells type from identifier. Elsewhere the text shows the rule as well: "Far" turns
    // into "far" as a directive and "Shl" into "SHL" as a reserved word.
    options.case_predef_type = FirstBig;
    options.case_identifier = DontChange;
    EXPECT_EQ(Words(Format(GetParam().Source, options)), GetParam().Words) << GetParam().Source;
}

// Several rows come in pairs that differ only in version: "class" is a name under TurboPascal7 and
// reserved under Delphi. Others fix the version and vary the place: "public" is reserved inside an
// object body but a name outside it, and "read" is reserved within the property declaration but a
// name again after its semicolon.
INSTANTIATE_TEST_SUITE_P(
    DispatchKeyword, KeywordKinds,
    ::testing::Values(
        KindCase{"x: Double;", TurboPascal6,
                 {T("x", ClassIdentifier), T(":", ClassSymbol), T("Double", ClassPredefType),
                  T(";", ClassSymbol)}},
        KindCase{"x: Double;", StandardPascal,
                 {T("x", ClassIdentifier), T(":", ClassSymbol), T("Double", ClassIdentifier),
                  T(";", ClassSymbol)}},
        KindCase{"procedure P; Far;", TurboPascal6,
                 {T("PROCEDURE", ClassReservedWord), T("P", ClassIdentifier), T(";", ClassSymbol),
                  T("far", ClassStdDirective), T(";", ClassSymbol)}},
        KindCase{"a Shl b", TurboPascal6,
                 {T("a", ClassIdentifier), T("SHL", ClassReservedWord), T("b", ClassIdentifier)}},
        KindCase{"class", TurboPascal7, {T("class", ClassIdentifier)}},
        KindCase{"class", Delphi, {T("CLASS", ClassReservedWord)}},
        KindCase{"private", StandardPascal, {T("private", ClassIdentifier)}},
        KindCase{"private", TurboPascal6, {T("private", ClassStdDirective)}},
        KindCase{"public", TurboPascal7, {T("public", ClassIdentifier)}},
        KindCase{"x = object public end", TurboPascal7,
                 {T("x", ClassIdentifier), T("=", ClassSymbol), T("OBJECT", ClassReservedWord),
                  T("PUBLIC", ClassReservedWord), T("END", ClassReservedWord)}},
        KindCase{"property P read F write G; read(x)", Delphi,
                 {T("PROPERTY", ClassReservedWord), T("P", ClassIdentifier),
                  T("READ", ClassReservedWord), T("F", ClassIdentifier),
                  T("WRITE", ClassReservedWord), T("G", ClassIdentifier), T(";", ClassSymbol),
                  T("read", ClassIdentifier), T("(", ClassSymbol), T("x", ClassIdentifier),
                  T(")", ClassSymbol)}},
        KindCase{"property P read F", TurboPascal7,
                 {T("property", ClassIdentifier), T("P", ClassIdentifier),
                  T("read", ClassIdentifier), T("F", ClassIdentifier)}},
        KindCase{"procedure P; inline(1);", TurboPascal6,
                 {T("PROCEDURE", ClassReservedWord), T("P", ClassIdentifier), T(";", ClassSymbol),
                  T("inline", ClassStdDirective), T("(", ClassSymbol), T("1", ClassNumber),
                  T(")", ClassSymbol), T(";", ClassSymbol)}},
        KindCase{"procedure P; message 1;", Delphi,
                 {T("PROCEDURE", ClassReservedWord), T("P", ClassIdentifier), T(";", ClassSymbol),
                  T("message", ClassStdDirective), T("1", ClassNumber), T(";", ClassSymbol)}}));

// Three spellings of the same word must still open and close nested blocks, two columns a level,
// so the lookup ignores letter case while the output keeps it.
TEST(DispatchKeyword, KeepsTheSourceLetterCaseUnderDontChange) {
    FormatOptions options = WithVersion(Delphi);
    options.case_reserved_word = DontChange;
    const RecordingHost host = Format("BEGIN Begin begin end End END", options);
    EXPECT_THAT(host.Lines(), ElementsAre("", "BEGIN", "  Begin", "    begin", "    end", "  End",
                                          "END", ""));
}

// The break due after "Procedure P;" must come out before Message, and Far then follows on the
// same line.
TEST(DispatchKeyword, MessageKeepsAPendingLineBreak) {
    const RecordingHost host = Format("procedure P; message 7; far;", WithVersion(Delphi));
    EXPECT_THAT(host.Lines(), ElementsAre("", "", "Procedure P;", " Message 7; Far;", ""));
}

// A branch that is never closed leaves the anonymous method it began in
// open, with the state from before it restored: the run still ends whole.
TEST(DispatchKeyword, AnonymousMethodInABranchLeftOpenEndsTheRunWhole) {
    // The source has neither {$ENDIF} nor an END, so the input runs out with the branch, the
    // method and the outer block all open.
    const RecordingHost host =
        Format("begin\n{$IFDEF A}\nX(procedure begin\n{$ELSE}\nY;\n", WithVersion(DelphiToday));
    // "Y;" stands at two columns, the depth of the outer block, not inside the method at four:
    // {$ELSE} brought back the state from before the first branch.
    EXPECT_THAT(host.Lines(), ElementsAre("", "Begin", "{$IFDEF A}", "  X(", "    Procedure", "    Begin",
                                          "{$ELSE}", "  Y;", "", "", ""));
    // The method's body and the block around it.
    EXPECT_THAT(host.Messages(), ElementsAre("{ \"END\" forventet }", "{ \"END\" forventet }"));
}

}  // namespace
}  // namespace korvelin::testing
