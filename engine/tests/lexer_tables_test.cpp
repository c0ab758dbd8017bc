// The generated Pascal tables keep the form the scanner relies on.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "automaton.h"
#include "lexical_rules.h"

namespace korvelin {
namespace {

bool InSet(const Transition& t, int c) { return t.Set[c / 8] & (1u << (c % 8)); }

TEST(PascalAutomatonTables, FormOfTheTables) {
    const AutomatonTables& t = PascalAutomatonTables();
    ASSERT_GE(t.StateCount, 10);
    std::set<int> matched;
    for (int s = 0; s < t.StateCount; ++s) {
        SCOPED_TRACE(s);
        const StateRange& r = t.StateRanges[s];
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
            EXPECT_LE(holding, c == 0 ? 0 : 1) << "character " << c;
        }
    }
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

}  // namespace
}  // namespace korvelin
