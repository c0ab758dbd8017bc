/*
 * Feeds faulty rules texts through the reader, and in two of the three tests on through
 * BuildAutomaton, and compares the RulesError with the expected one. Each test is a table of cases
 * walked by a loop, with SCOPED_TRACE naming the case that failed. The line and message variables
 * start at values that stand for no error, so a fault that goes unreported shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include "build_automaton.h"
#include "rules_file.h"

namespace korvelin::tablegen {
namespace {

struct FaultCase {
    const char* Rules;  // after a "%start" section defining S 0 and T 2
    int Line;
    const char* Message;
};

const FaultCase kFaults[] = {
    {"1 R <S> a\n", 0, ""},  // the control case: no fault
    {"2 R <S> a\n", 5, "rule 2 out of order: expected 1"},
    {"1 R S a\n", 5, "expected <start conditions> after the rule name"},
    {"1 R <U> a\n", 5, "unknown start condition \"U\""},
    {"1 R <S>\n", 5, "rule without a pattern"},
    {"1 R <S> (a\n", 5, "rule 1: missing \")\" at column 3"},
    {"1 R <S> a)\n", 5, "rule 1: unmatched \")\" at column 2"},
    {"1 R <S> a||b\n", 5, "rule 1: empty expression at column 3"},
    {"1 R <S> *a\n", 5, "rule 1: \"*\" with nothing to repeat at column 1"},
    {"1 R <S> a^\n", 5, "rule 1: \"^\" only at the front of a pattern at column 2"},
    {"1 R <S> a$\n", 5, "rule 1: write \\$ for a dollar sign at column 2"},
    {"1 R <S> a b\n", 5, "rule 1: write \\  or [ ] for a blank at column 2"},
    {"1 R <S> [a\n", 5, "rule 1: missing \"]\" at column 3"},
    {"1 R <S> [z-a]\n", 5, "rule 1: a range backwards at column 5"},
    {"1 R <S> a/b/c\n", 5, "rule 1: a second trailing context at column 4"},
    {"1 R <S> (a/b)\n", 5, "rule 1: trailing context inside parentheses at column 3"},
    {"1 R <S> \\x00\n", 5, "rule 1: NUL in a pattern at column 5"},
    {"1 R <S> {Nope}\n", 5, "rule 1: unknown sub-pattern {Nope} at column 1"},
    {"1 R <S> a{}\n", 5, "rule 1: unknown sub-pattern {} at column 2"},
    {"1 R <S> a{2}\n", 5, "rule 1: repetition counts are not supported at column 2"},
    {"1 R <S> a*\n", 5, "rule 1: the match can be empty"},
    {"1 R <S> (a|b?)+/c\n", 5, "rule 1: the match can be empty"},
    {"1 R <S> a+/b\n", 5, "rule 1: before its trailing context, one possible match proper is a prefix of another"},
    {"1 R <S> (ab|a)/c\n", 5, "rule 1: before its trailing context, one possible match proper is a prefix of another"},
    {"1 R <S> x\n3 Q <S> y\n", 6, "rule 3 out of order: expected 2"},
    {"1 R <S> a => T\n", 0, ""},
    {"1 R <S> a => U\n", 5, "unknown start condition \"U\""},
    {"1 R <S> a =>\n", 5, "expected a start condition after =>"},
    {"1 R <S> a => T S\n", 5, "expected a start condition after =>"},
    {"1 R <S> => T\n", 5, "rule without a pattern"},
    {"1 R <S> a=>T\n", 0, ""},  // no blank before "=>": part of the pattern
};

TEST(TableGeneratorErrors, FaultsNameTheirLine) {
    for (const FaultCase& fault : kFaults) {
        SCOPED_TRACE(fault.Rules);
        int line = 0;
        std::string message;
        try {
            // Both steps are needed: the reader reports faults of order, names and start
            // conditions, while a pattern such as "a||b" passes it as plain text and fails only
            // when the automaton is built.
            BuildAutomaton(ParseRulesFile("%start\nS 0\nT 2\n%rules\n" + std::string(fault.Rules)));
        } catch (const RulesError& error) {
            line = error.Line();
            message = error.what();
        }
        EXPECT_EQ(line, fault.Line);
        EXPECT_EQ(message, fault.Message);
    }
}

TEST(TableGeneratorErrors, SubPatternFaults) {
    // These messages carry two places. The first column lies inside the definition and the last in
    // the pattern of the rule that uses it: in "a/b" the "/" is at column 2, and {A} is at column
    // 1 of rule 1. The line isn't compared here.
    const struct {
        const char* Definitions;
        const char* Message;
    } cases[] = {
        {"A {A}\n", "rule 1: in {A}: sub-pattern {A} refers to itself at column 1, at column 1"},
        {"A a/b\n", "rule 1: in {A}: \"/\" is not allowed in a sub-pattern at column 2, at column 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Definitions);
        std::string message;
        try {
            BuildAutomaton(ParseRulesFile(std::string("%start\nS 0\n%define\n") + c.Definitions +
                                          "%rules\n1 R <S> {A}\n"));
        } catch (const RulesError& error) {
            message = error.what();
        }
        EXPECT_EQ(message, c.Message);
    }
}

TEST(TableGeneratorErrors, SectionFaults) {
    const struct {
        const char* Rules;
        int Line;
        const char* Message;
    } cases[] = {
        {"", 0, "no rules"},
        {"1 R <S> a\n", 1, "text before the first section"},
        {"%tokens\n", 1, "unknown section \"%tokens\""},
        {"%start\nS 1\n", 2, "start condition values are even"},
        {"%start\nS 0\nS 2\n", 3, "start condition S defined twice"},
        {"%start\nS x\n", 2, "bad start condition value \"x\""},
        {"%define\nA a\nA b\n", 3, "sub-pattern A defined twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rules);
        // Starts at -1, since 0 is a real result here: "no rules" concerns the whole text and has
        // no line.
        int line = -1;
        std::string message;
        try {
            // The reader alone is enough, as these faults appear before a pattern matters. "S 2"
            // after "S 0" fails on the repeated name although the values differ.
            ParseRulesFile(c.Rules);
        } catch (const RulesError& error) {
            line = error.Line();
            message = error.what();
        }
        EXPECT_EQ(line, c.Line);
        EXPECT_EQ(message, c.Message);
    }
}

}  // namespace
}  // namespace korvelin::tablegen
