/*
 * Flattens a DFA into index ranges over three shared lists: marks, matches and transitions. All
 * states get their table numbers first, because a transition may lead to a state that is laid out
 * later. Start states that lead to the same DFA state keep separate numbers but end up with equal
 * ranges.
 */
#include "table_layout.h"

#include <stdexcept>

namespace korvelin::tablegen {

TableLayout LayOutTables(const Dfa& dfa) {
    TableLayout layout;
    const int startCount = static_cast<int>(dfa.StartStates.size());
    layout.StartStateCount = startCount;

    // Table number of every DFA state: a start state takes the first start
    // number that leads to it; the other states follow in the DFA's order.
    std::vector<int> number(dfa.States.size(), -1);
    std::vector<int> dfaStateOf(startCount, -1);
    layout.SameAs.assign(startCount, -1);
    for (int s = 0; s < startCount; ++s) {
        // A reference, so the first start number is recorded for later ones to find. StartStates
        // {5, 7, 5} gives state 5 number 0, state 7 number 1 and SameAs {-1, -1, 0}.
        int& n = number[dfa.StartStates[s]];
        if (n < 0) n = s;
        else layout.SameAs[s] = n;
        dfaStateOf[s] = dfa.StartStates[s];
    }
    int next = startCount;
    for (std::size_t d = 0; d < dfa.States.size(); ++d)
        if (number[d] < 0) {
            number[d] = next++;
            dfaStateOf.push_back(static_cast<int>(d));
        }
    if (next > 0xFFFF) throw std::runtime_error("more states than the tables can number");

    layout.StateRanges.resize(next);
    for (int n = 0; n < next; ++n) {
        if (n < startCount && layout.SameAs[n] >= 0) continue;
        const Dfa::State& state = dfa.States[dfaStateOf[n]];
        TableLayout::Range& range = layout.StateRanges[n];
        range.FirstMark = static_cast<int>(layout.MarkList.size());
        layout.MarkList.insert(layout.MarkList.end(), state.Marks.begin(), state.Marks.end());
        // A state without marks gets a last index one below its first, such as 1 and 0, so a loop
        // from first to last does nothing. The other two ranges work alike.
        range.LastMark = static_cast<int>(layout.MarkList.size()) - 1;
        range.FirstMatch = static_cast<int>(layout.MatchList.size());
        layout.MatchList.insert(layout.MatchList.end(), state.Matches.begin(), state.Matches.end());
        range.LastMatch = static_cast<int>(layout.MatchList.size()) - 1;
        range.FirstTransition = static_cast<int>(layout.TransitionTable.size());
        for (const auto& [set, target] : state.Transitions) {
            TableLayout::Record record{};
            // One bit per byte value, lowest bit first: 97 is bit 1 of Set[12].
            for (int c = 0; c < 256; ++c)
                if (set[c]) record.Set[c / 8] |= static_cast<std::uint8_t>(1u << (c % 8));
            record.NextState = number[target];
            layout.TransitionTable.push_back(record);
        }
        range.LastTransition = static_cast<int>(layout.TransitionTable.size()) - 1;
    }
    for (int s = 0; s < startCount; ++s)
        if (layout.SameAs[s] >= 0) layout.StateRanges[s] = layout.StateRanges[layout.SameAs[s]];
    // The sizes include the unused element 0, so the highest index that passes is 0xFFFE.
    if (layout.MarkList.size() > 0xFFFF || layout.MatchList.size() > 0xFFFF || layout.TransitionTable.size() > 0xFFFF)
        throw std::runtime_error("lists longer than the tables can index");
    return layout;
}

}  // namespace korvelin::tablegen
