#pragma once
// One nondeterministic automaton over all rules (Thompson's construction).
#include <utility>
#include <vector>

#include "char_set.h"
#include "pattern.h"
#include "rules_file.h"

namespace korvelin::tablegen {

struct Nfa {
    struct State {
        std::vector<std::pair<CharSet, int>> Edges;  // on a character of the set
        std::vector<int> Empty;                      // without reading
        int MarkRule = 0;   // reached: the text so far may end this rule's match
        int MatchRule = 0;  // reached: this rule's whole pattern has matched
    };
    std::vector<State> States;
    // Per start state of the scanner (start condition value, +1 at line
    // start): the NFA states it begins in.
    std::vector<std::vector<int>> StartStates;
};

// patterns[i] is the parsed pattern of rules.Rules[i].
Nfa BuildNfa(const RuleSet& rules, const std::vector<Pattern>& patterns);

}  // namespace korvelin::tablegen
