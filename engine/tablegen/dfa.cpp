/*
 * Turns the NFA into a DFA, shrinks it and checks it for ambiguous heads. Determinise gives each
 * distinct set of NFA states one DFA state, and Minimise then merges the states that behave alike.
 * Both work on full 256-entry rows and store them through GroupTransitions, which joins the
 * characters that share a target. FindAmbiguousHead walks the finished transitions and relies on
 * the mark lists being sorted. Character 0 is skipped throughout, so no transition is ever taken
 * on NUL.
 */
#include "dfa.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace korvelin::tablegen {

namespace {

using NfaSet = std::vector<int>;  // sorted NFA state numbers

// Adds every state reachable through empty links. A state enters pending only when it is first
// reached, so loops of empty links, as a star makes, still end. The result comes from a std::set
// and is therefore sorted and free of duplicates, which lets equal sets compare equal as map keys.
NfaSet Closure(const Nfa& nfa, std::vector<int> pending) {
    std::set<int> reached(pending.begin(), pending.end());
    while (!pending.empty()) {
        const int state = pending.back();
        pending.pop_back();
        for (int next : nfa.States[state].Empty)
            if (reached.insert(next).second) pending.push_back(next);
    }
    return {reached.begin(), reached.end()};
}

// Next-state table of one DFA state: -1 where there is no transition.
using Row = std::array<int, 256>;

// Walks the characters upwards, so the groups come out ordered by their lowest character. With a
// to 3, b to 5 and c to 3, the result is {a, c} to 3, then {b} to 5.
std::vector<std::pair<CharSet, int>> GroupTransitions(const Row& row) {
    std::vector<std::pair<CharSet, int>> transitions;
    std::map<int, std::size_t> byTarget;
    for (int c = 1; c < 256; ++c) {
        if (row[c] < 0) continue;
        auto [it, added] = byTarget.emplace(row[c], transitions.size());
        if (added) transitions.emplace_back(CharSet(), row[c]);
        transitions[it->second].first.set(c);
    }
    return transitions;
}

// The inverse of GroupTransitions. The sets of one state are disjoint, so no entry is written
// twice.
Row RowOf(const Dfa::State& state) {
    Row row;
    row.fill(-1);
    for (const auto& [set, next] : state.Transitions)
        for (int c = 1; c < 256; ++c)
            if (set[c]) row[c] = next;
    return row;
}

}  // namespace

Dfa Determinise(const Nfa& nfa) {
    Dfa dfa;
    std::map<NfaSet, int> known;
    std::vector<NfaSet> sets;
    // Returns the number of the DFA state for a set, creating it on first sight. The sets and
    // dfa.States grow together, so one index serves both. The key is copied into the map before
    // the set is moved away.
    auto stateOf = [&](NfaSet set) {
        auto [it, added] = known.emplace(set, static_cast<int>(sets.size()));
        if (added) {
            sets.push_back(std::move(set));
            dfa.States.emplace_back();
        }
        return it->second;
    };
    for (const std::vector<int>& starts : nfa.StartStates) dfa.StartStates.push_back(stateOf(Closure(nfa, starts)));

    // The list of sets doubles as the work queue: stateOf appends to it while the loop runs, so
    // the size must be read afresh each turn and sets[i] reached by index, not through a kept
    // reference.
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // Ordered sets give the ascending lists that FindAmbiguousHead searches by bisection.
        std::set<int> marks, matches;
        for (int s : sets[i]) {
            if (nfa.States[s].MarkRule) marks.insert(nfa.States[s].MarkRule);
            if (nfa.States[s].MatchRule) matches.insert(nfa.States[s].MatchRule);
        }
        Row row;
        row.fill(-1);
        std::map<NfaSet, int> targetOfMove;  // many characters share a move
        for (int c = 1; c < 256; ++c) {
            std::vector<int> moved;
            for (int s : sets[i])
                for (const auto& [set, next] : nfa.States[s].Edges)
                    if (set[c]) moved.push_back(next);
            // Leaves -1 in the row instead of creating a dead state for the empty set.
            if (moved.empty()) continue;
            // Sorting and removing duplicates makes equal moves equal keys, so the closure is
            // worked out once per distinct move.
            std::sort(moved.begin(), moved.end());
            moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
            auto found = targetOfMove.find(moved);
            if (found == targetOfMove.end())
                found = targetOfMove.emplace(moved, stateOf(Closure(nfa, moved))).first;
            row[c] = found->second;
        }
        Dfa::State& state = dfa.States[i];  // stateOf may have grown the vector
        state.Marks.assign(marks.begin(), marks.end());
        state.Matches.assign(matches.begin(), matches.end());
        state.Transitions = GroupTransitions(row);
    }
    return dfa;
}

Dfa Minimise(const Dfa& dfa) {
    const int count = static_cast<int>(dfa.States.size());
    std::vector<Row> rows;
    for (const Dfa::State& state : dfa.States) rows.push_back(RowOf(state));

    // Moore's refinement: start from the marks and matches, split by the
    // blocks of the next states until nothing changes.
    std::vector<int> block(count);
    {
        std::map<std::pair<std::vector<int>, std::vector<int>>, int> initial;
        for (int s = 0; s < count; ++s)
            block[s] = initial.emplace(std::make_pair(dfa.States[s].Marks, dfa.States[s].Matches),
                                       static_cast<int>(initial.size())).first->second;
    }
    // Starting from 0 forces a second pass whenever there are states, since the first pass has no
    // earlier count to compare with.
    for (std::size_t blocks = 0;;) {
        std::map<std::vector<int>, int> signatures;
        std::vector<int> refined(count);
        for (int s = 0; s < count; ++s) {
            // The state's own block leads the signature, so a pass can split blocks but never join
            // them. An unchanged number of blocks therefore means an unchanged partition.
            std::vector<int> signature{block[s]};
            for (int c = 1; c < 256; ++c) signature.push_back(rows[s][c] < 0 ? -1 : block[rows[s][c]]);
            refined[s] = signatures.emplace(signature, static_cast<int>(signatures.size())).first->second;
        }
        block = refined;
        if (signatures.size() == blocks) break;
        blocks = signatures.size();
    }

    // Renumber the blocks in the order they are reached, breadth first.
    std::vector<int> number(count, -1);  // by block
    std::vector<int> representative;     // by new number
    // The first state met in a block represents it. Any member would do, as all of them have the
    // same marks and matches and lead to the same blocks.
    auto numberOf = [&](int state) {
        int& n = number[block[state]];
        if (n < 0) {
            n = static_cast<int>(representative.size());
            representative.push_back(state);
        }
        return n;
    };
    Dfa minimal;
    for (int start : dfa.StartStates) minimal.StartStates.push_back(numberOf(start));
    // numberOf appends to representative during the loop, which makes it a breadth-first queue.
    // Blocks that the start states cannot reach are never numbered and so drop out.
    for (std::size_t n = 0; n < representative.size(); ++n) {
        const int s = representative[n];
        Row row;
        row.fill(-1);
        for (int c = 1; c < 256; ++c)
            if (rows[s][c] >= 0) row[c] = numberOf(rows[s][c]);
        Dfa::State state;
        state.Marks = dfa.States[s].Marks;
        state.Matches = dfa.States[s].Matches;
        state.Transitions = GroupTransitions(row);
        minimal.States.push_back(std::move(state));
    }
    return minimal;
}

// Looks for a path of one or more characters from a state marking a rule to a state marking it
// again. For a+/b the state after "a" leads to itself on another a, so the rule is reported: "a"
// is a prefix of "aa".
int FindAmbiguousHead(const Dfa& dfa, const std::vector<int>& rulesWithContext) {
    auto marks = [&](int state, int rule) {
        const std::vector<int>& list = dfa.States[state].Marks;
        return std::binary_search(list.begin(), list.end(), rule);
    };
    for (int rule : rulesWithContext) {
        for (std::size_t from = 0; from < dfa.States.size(); ++from) {
            if (!marks(static_cast<int>(from), rule)) continue;
            // Every state one or more characters on: none may mark the rule again.
            std::vector<bool> seen(dfa.States.size(), false);
            // The starting state is queued but not marked as seen, so a loop back to it is still
            // tested for the mark.
            std::vector<int> pending{static_cast<int>(from)};
            while (!pending.empty()) {
                const int state = pending.back();
                pending.pop_back();
                for (const auto& transition : dfa.States[state].Transitions) {
                    const int next = transition.second;
                    if (seen[next]) continue;
                    if (marks(next, rule)) return rule;
                    seen[next] = true;
                    pending.push_back(next);
                }
            }
        }
    }
    return 0;
}

}  // namespace korvelin::tablegen
