/*
 * Runs the corpus helpers on short Pascal snippets, message texts, failure lists and shell
 * commands, and compares the results with exact values. The checks that take two texts share
 * ExpectFaults, which walks a table of rows, while the block messages have a loop of their own.
 * The tests that write files each use their own name in the temporary directory and remove the
 * file at the end, so no test depends on another.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "corpus_checks.h"
#include "formatter_process.h"
#include "known_failures.h"

namespace korvelin::corpus {
namespace {

struct FaultCase {
    const char* Source;
    const char* Formatted;
    const char* Cause;   // "" when the check passes
    const char* Detail;
};

// Takes the check as a function pointer, so any function with this signature can be tested against
// a table. The texts become string views up to their first NUL, so a row cannot hold one.
void ExpectFaults(std::optional<Fault> (*check)(std::string_view, std::string_view),
                  std::initializer_list<FaultCase> cases) {
    for (const FaultCase& c : cases) {
        const auto fault = check(c.Source, c.Formatted);
        if (*c.Cause == '\0') {
            // The message is evaluated only when the expectation fails, which is when fault holds
            // a value to dereference.
            EXPECT_FALSE(fault) << c.Source << ": " << fault->Detail;
            continue;
        }
        // ASSERT_TRUE returns from this function, so an empty fault is not dereferenced below. The
        // remaining rows of the table are then skipped.
        ASSERT_TRUE(fault) << c.Source;
        EXPECT_EQ(fault->Cause, c.Cause) << c.Source;
        EXPECT_EQ(fault->Detail, c.Detail) << c.Source;
    }
}

TEST(CorpusChecks, TokenFaultNamesTheKindOfCode) {
    ExpectFaults(TokenFault, {
        {"x := a;", "X := A;", "", ""},
        {"x := %101;", "X := % 101;", "literal", "line 1 (formatted line 1): '%101' became '%'"},
        {"x += 1;", "X + = 1;", "operator", "line 1 (formatted line 1): '+=' became '+'"},
        {"a;\n//c\nindex := 1;", "A;\n//c Index := 1;", "word", "line 3 (formatted line 2): 'index' was lost"},
        {"asm\n jne .L1\nend", "Asm\n  jne.L1\nEnd", "asm", "line 2 (formatted line 2): the blank before '.' was lost"},
        {"f(&begin);", "F(& Begin);", "escaped", "line 1 (formatted line 1): '&begin' became '&'"},
        {"s := 'a';", "S := 'b';", "string", "line 1 (formatted line 1): ''a'' became ''b''"},
        {"{$I a.inc}", "{$I b.inc}", "directive", "line 1 (formatted line 1): '{$I a.inc}' became '{$I b.inc}'"},
        {"a", "A;", "added", "line 1 (formatted line 1): ';' was added"},
        {"a ! b", "A B", "symbol", "line 1 (formatted line 1): '!' became 'B'"},
    });
}

TEST(CorpusChecks, ByteFaultNamesTheFirstCharacterLost) {
    // The literal "\xE4" "b" is split because a hex escape takes every hex digit that follows, and
    // b is one. Positions count from 0 in the text without blanks, so the '!' of "a!b" is at 1.
    ExpectFaults(ByteFault, {
        {"x := 'a b';\r\n", "X := 'a b';\n", "", ""},
        {"a ! b", "A B", "!", "code characters differ at 1: source \"a!b\", formatted \"ab\""},
        {"a \xE4 b", "A B", "xE4", "code characters differ at 1: source \"a\xE4" "b\", formatted \"ab\""},
        {"a b", "A B;", "added", "code characters differ at 2: source \"ab\", formatted \"ab;\""},
        {"a b", "AB", "words", "words differ at word 0: source \"a\", formatted \"ab\""},
    });
}

TEST(CorpusChecks, UnitLayoutWantsImplementationAndEndAtTheLineStart) {
    constexpr const char* kUnit = "{$mode objfpc}\nunit U;\ninterface\nimplementation\nbegin\nend.\n";
    // The last two rows are indented on purpose and still pass: one source is a program, the other
    // a unit without an implementation part.
    ExpectFaults(UnitLayoutFault, {
        {kUnit, "{$mode objfpc}\nUnit U;\nInterface\nImplementation\nBegin\nEnd.\n", "", ""},
        {kUnit, "Unit U;\nInterface\n  Implementation\nBegin\nEnd.\n", "implementation",
         "IMPLEMENTATION at column 2 of formatted line 3"},
        {kUnit, "Unit U;\nInterface\nImplementation\nBegin\n    End.\n", "end",
         "END. at column 4 of formatted line 5"},
        // Only units with an implementation part: not programs, not include files.
        {"program P;\nbegin\nend.\n", "Program P;\n  Begin\n  End.\n", "", ""},
        {"unit U;\ninterface\n", "  Unit U;\n  Interface\n", "", ""},
    });
    EXPECT_TRUE(IsUnitWithImplementation(kUnit));
    // The word unit stands only in a comment, so the first token is program and the later
    // implementation does not matter.
    EXPECT_FALSE(IsUnitWithImplementation("{ unit } program P; implementation"));
}

TEST(CorpusChecks, BlockMessageFaultNamesTheWordAndWhatBecameOfIt) {
    constexpr std::string_view kOff = "; the layout after this line may be off";
    const struct {
        std::string Messages;
        const char* Cause;
    } cases[] = {
        {"", ""},
        {"a.pas:3: ILLEGAL CHARACTER: !\n", ""},
        {"a.pas:3: ILLEGAL CHARACTER: !\na.pas:9: \"END\" expected before \"ELSE\"" + std::string(kOff) + "\n",
         "end-expected"},
        {"a.pas:9: \"UNTIL\" expected before the end of the input" + std::string(kOff) + "\n", "until-expected"},
        {"a.pas:4: \"ELSE\" unexpected: nothing open ends here" + std::string(kOff) + "\n", "else-unexpected"},
    };
    for (const auto& c : cases) {
        const auto fault = BlockMessageFault(c.Messages);
        if (*c.Cause == '\0') {
            EXPECT_FALSE(fault) << c.Messages;
            continue;
        }
        ASSERT_TRUE(fault) << c.Messages;
        EXPECT_EQ(fault->Cause, c.Cause);
        // Detail has no line end, so one is added back. In each failing row the faulty line is the
        // last, and rfind cuts the messages there, which drops the ILLEGAL CHARACTER line before
        // it.
        EXPECT_EQ(fault->Detail + "\n", c.Messages.substr(c.Messages.rfind("a.pas")));
    }
}

TEST(KnownFailures, WritesWhatItReadsAndRefusesMalformedLines) {
    const std::string path = testing::TempDir() + "known-failures-test";
    // The blank in "fpc/a b.pas" must survive the round trip, so fields cannot be split at blanks.
    const KnownFailures failures{
        {{"tokens", "2,2,2,2,0,2,0,0,3", "fpc/a b.pas"}, "literal"},
        {{"layout", "defaults", "lazarus/c.pp"}, "end"},
    };
    WriteKnownFailures(path, failures, "# header\n");
    EXPECT_EQ(ReadKnownFailures(path), failures);

    // The last line has three fields and lacks the cause. The temporary stream closes at the end
    // of the statement, so the text is on file before it is read.
    std::ofstream(path) << "# comment\n\ntokens\tdefaults\tfpc/x.pas\n";
    EXPECT_THROW(ReadKnownFailures(path), std::runtime_error);
    std::remove(path.c_str());
    // A file that does not exist must throw too, and not pass for an empty list.
    EXPECT_THROW(ReadKnownFailures(path), std::runtime_error);
}

TEST(KnownFailures, TellsNewFailuresAndListedOnesThatPass) {
    const RunKey a{"tokens", "defaults", "fpc/a.pas"}, b{"bytes", "defaults", "fpc/a.pas"},
        c{"tokens", "2,2,2,2,0,2,0,0,3", "fpc/a.pas"};
    const KnownFailures known{{a, "asm"}, {b, "%"}};
    const KnownFailures found{{a, "literal"}, {c, "asm"}};  // a cause may change
    // a is in both lists with different causes and so appears in neither result. c is only in
    // found, which makes it Added, and b is only in known, which makes it Passing.
    const ListChanges changes = CompareWithKnown(known, found);
    EXPECT_EQ(changes.Added, std::vector<RunKey>{c});
    EXPECT_EQ(changes.Passing, std::vector<RunKey>{b});
    EXPECT_TRUE(CompareWithKnown(found, found).Added.empty());
    EXPECT_TRUE(CompareWithKnown(found, found).Passing.empty());
}

TEST(FormatterProcess, TellsExitSignalTimeoutAndFailureToStart) {
    const std::string out = testing::TempDir() + "formatter-process-test";
    const FormatterRun exited = RunFormatter("/bin/sh", {"-c", "echo hi; exit 3"}, out, 60);
    EXPECT_EQ(exited.How, FormatterRun::Exited);
    EXPECT_EQ(exited.Code, 3);
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "hi");
    // $$ is the shell's own process id, so the child ends itself by the signal instead of exiting
    // with a status.
    const FormatterRun killed = RunFormatter("/bin/sh", {"-c", "kill -SEGV $$"}, out, 60);
    EXPECT_EQ(killed.How, FormatterRun::Signalled);
    EXPECT_EQ(killed.Code, 11);
    // The limit of 1 second is far below the 30 the child sleeps, so only a kill can end the run
    // in time.
    EXPECT_EQ(RunFormatter("/bin/sh", {"-c", "sleep 30"}, out, 1).How, FormatterRun::TimedOut);
    EXPECT_EQ(RunFormatter("/nonexistent/korvelin-fmt", {}, out, 1).How, FormatterRun::NotStarted);
    std::remove(out.c_str());
}

}  // namespace
}  // namespace korvelin::corpus
