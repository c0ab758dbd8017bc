#pragma once
// The deterministic automaton: subset construction and minimisation.
#include <utility>
#include <vector>

#include "char_set.h"
#include "nfa.h"

namespace korvelin::tablegen {

struct Dfa {
    struct State {
        std::vector<int> Marks;    // rule numbers, ascending
        std::vector<int> Matches;  // rule numbers, ascending
        // Disjoint sets without NUL, each with its next state, ordered by
        // their lowest character.
        std::vector<std::pair<CharSet, int>> Transitions;
    };
    std::vector<State> States;
    std::vector<int> StartStates;  // the state each scanner start state begins in
};

Dfa Determinise(const Nfa& nfa);

// Merges states that no input can tell apart, keeping states with different
// marks or matches apart. The result numbers its states in the order they
// are first reached from the start states.
Dfa Minimise(const Dfa& dfa);

// The scanner truncates a match with trailing context to the last point where
// its head ended, which is only right when no head is a proper prefix of
// another. Returns the first of the rules whose head breaks that, or 0.
int FindAmbiguousHead(const Dfa& dfa, const std::vector<int>& rulesWithContext);

}  // namespace korvelin::tablegen
