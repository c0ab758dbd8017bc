// The generated Pascal tables keep the form the scanner relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "automaton.h"
#include "compiled_automaton.h"
#include "lexical_rules.h"
#include "scanner.h"

namespace korvelin {
namespace {

// Checks the automaton's tables at three levels: the raw state ranges and lists, the prepared form
// derived from them, and the run ranges for states that loop on themselves. The raw checks make
// each step unambiguous, and a walk over the transitions shows which states certain start states
// can reach. The prepared form is then compared with one built afresh from the same tables. InSet
// serves the raw checks by reading one bit of a transition's character set: character 65 is bit 1
// of byte 8.
bool InSet(const Transition& t, int c) { return t.Set[c / 8] & (1u << (c % 8)); }

TEST(PascalAutomatonTables, FormOfTheTables) {
    const AutomatonTables& t = PascalAutomatonTables();
    ASSERT_GE(t.StateCount, kStartStates);
    std::set<int> matched;
    for (int s = 0; s < t.StateCount; ++s) {
        SCOPED_TRACE(s);
        const StateRange& r = t.StateRanges[s];
        // Ranges include both ends, so an empty one has its last index just below its first.
        // Starting at 1 or later lets that index be 0 instead of falling below zero.
        EXPECT_GE(r.FirstMark, 1);
        EXPECT_GE(r.FirstMatch, 1);
        EXPECT_GE(r.FirstTransition, 1);
        for (int i = r.FirstMatch; i <= int(r.LastMatch); ++i) {
            matched.insert(t.MatchList[i]);
            if (i > r.FirstMatch) {
                EXPECT_LT(t.MatchList[i - 1], t.MatchList[i]);
            }
        }
        for (int c = 0; c < 256; ++c) {
            int holding = 0;
            for (int i = r.FirstTransition; i <= int(r.LastTransition); ++i) {
                holding += InSet(t.TransitionTable[i], c);
                EXPECT_LT(t.TransitionTable[i].NextState, t.StateCount);
            }
            // At most one transition of a state may hold a character, so the next state never
            // depends on the order of the list. Character 0 may be in none.
            EXPECT_LE(holding, c == 0 ? 0 : 1) << "character " << c;
        }
    }
    // The set counts distinct rules over all states, so a rule wholly hidden by others would leave
    // it short.
    EXPECT_EQ(matched.size(), std::size_t(kRuleCount));
}

// Rules 25 and 26 apply only at the start of a line.
TEST(PascalAutomatonTables, LineStartRulesOnlyFromOddStartStates) {
    const AutomatonTables& t = PascalAutomatonTables();
    std::vector<bool> seen(t.StateCount, false);
    std::vector<int> pending{StartInitial, StartCode, StartVerbatim, StartBraceComment, StartParenComment};
    while (!pending.empty()) {
        const int s = pending.back();
        pending.pop_back();
        // A state can be pushed several times before its first visit; skipping the later ones also
        // ends the walk on cycles.
        if (seen[s]) continue;
        seen[s] = true;
        const StateRange& r = t.StateRanges[s];
        for (int i = r.FirstMark; i <= int(r.LastMark); ++i) {
            EXPECT_NE(t.MarkList[i], RuleVerbatimBegin) << "state " << s;
            EXPECT_NE(t.MarkList[i], RuleVerbatimEnd) << "state " << s;
        }
        for (int i = r.FirstTransition; i <= int(r.LastTransition); ++i) pending.push_back(t.TransitionTable[i].NextState);
    }
}

// The form prepared at build time is the one the tables give at run time.
TEST(PascalAutomatonTables, PreparedFormIsTheOneBuiltFromTheTables) {
    const AutomatonTables& t = PascalAutomatonTables();
    const CompiledAutomaton built(t);
    const CompiledAutomaton::Form& a = built.Prepared();
    const CompiledAutomaton::Form& b = PascalCompiledForm();
    const std::size_t states = t.StateCount;
    EXPECT_EQ(std::memcmp(a.Next, b.Next, states * 256 * sizeof *a.Next), 0);
    // Members are compared one by one because a memcmp of whole structures would also compare any
    // padding bytes.
    for (std::size_t s = 0; s < states; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(a.Info[s].FirstMark, b.Info[s].FirstMark);
        EXPECT_EQ(a.Info[s].EndMark, b.Info[s].EndMark);
        EXPECT_EQ(a.Info[s].FirstMatch, b.Info[s].FirstMatch);
        EXPECT_EQ(a.Info[s].EndMatch, b.Info[s].EndMatch);
        EXPECT_EQ(a.Info[s].HasTransitions, b.Info[s].HasTransitions);
        EXPECT_EQ(a.Info[s].Repeatable, b.Info[s].Repeatable);
        EXPECT_EQ(a.Plain[s].Rule, b.Plain[s].Rule);
        EXPECT_EQ(a.Plain[s].Matches, b.Plain[s].Matches);
        EXPECT_EQ(a.Plain[s].Flags, b.Plain[s].Flags);
    }
    // Must hold before the memcmp, which would otherwise read past the end of the shorter list.
    ASSERT_EQ(a.MarkCount, b.MarkCount);
    EXPECT_EQ(std::memcmp(a.Marks, b.Marks, a.MarkCount * sizeof *a.Marks), 0);
    EXPECT_EQ(std::memcmp(a.MarkedWhereItMatches, b.MarkedWhereItMatches, kMaxRuleNumber + 1), 0);
    EXPECT_EQ(std::memcmp(a.SingleCharacterRules, b.SingleCharacterRules,
                          kStartStates * 256 * sizeof *a.SingleCharacterRules),
              0);
    EXPECT_EQ(std::memcmp(a.RunOf, b.RunOf, states * sizeof *a.RunOf), 0);
    ASSERT_EQ(a.RunCount, b.RunCount);
    EXPECT_EQ(std::memcmp(a.Runs, b.Runs, a.RunCount * sizeof *a.Runs), 0);
}

// A state's run ranges hold exactly the characters on which it goes to
// itself, every lane alike; a repeatable state without them needs more than
// four ranges. The word characters of an identifier are one such set.
TEST(PascalAutomatonTables, RunRangesAreTheCharactersThatKeepAStateInItself) {
    const CompiledAutomaton& a = PascalAutomaton();
    constexpr int kRanges = CompiledAutomaton::kRunRanges;
    bool wordRun = false;
    for (int s = 0; s < a.Tables().StateCount; ++s) {
        SCOPED_TRACE(s);
        const std::int16_t* row = a.Row(s);
        int ranges = 0;
        // Counts where a range begins: the state stays on c but not on c - 1. Digits, capitals,
        // underscore and small letters make 4.
        for (int c = 1; c < 256; ++c) ranges += row[c] == s && (c == 1 || row[c - 1] != s);
        const CompiledAutomaton::RunRanges* runs = a.Runs(s);
        if (!runs) {
            EXPECT_TRUE(!a.Info(s).Repeatable || ranges == 0 || ranges > kRanges);
            continue;
        }
        EXPECT_TRUE(a.Info(s).Repeatable);
        for (int k = 0; k < kRanges; ++k)
            for (int lane = 1; lane < 16; ++lane) {
                EXPECT_EQ(runs->Low[k][lane], runs->Low[k][0]);
                EXPECT_EQ(runs->Width[k][lane], runs->Width[k][0]);
            }
        std::string stays;
        for (int c = 0; c < 256; ++c) {
            bool in = false;
            // The subtraction wraps below Low, so one comparison tests both ends. With Low 48 and
            // Width 9, 57 gives 9 and is in, while 47 gives 255 and is out.
            for (int k = 0; k < kRanges; ++k) in |= std::uint8_t(c - runs->Low[k][0]) <= runs->Width[k][0];
            EXPECT_EQ(in, row[c] == s) << "character " << c;
            if (in) stays += char(c);
        }
        wordRun |= stays == "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    }
    EXPECT_TRUE(wordRun);
}

}  // namespace
}  // namespace korvelin
