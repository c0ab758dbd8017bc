/*
 * Turns states written out by hand into the flat, index-based tables a CompiledAutomaton is built
 * from, and uses this to make the small test language. Marks, matches and transitions of all
 * states lie one after another in shared vectors, and each state keeps only the first and last
 * index of its share. A state's number is its position in the list, so transitions and list order
 * must agree.
 */
#include "hand_automaton.h"

namespace korvelin::testing {

HandAutomaton::HandAutomaton(std::vector<HandState> states) {
    for (const HandState& s : states) {
        StateRange r{};
        r.FirstMark = std::uint16_t(marks_.size());
        for (int m : s.Marks) marks_.push_back(std::uint16_t(m));
        // Both ends are inclusive, so an empty list gives a last index one below the first. The
        // filler element at index 0 keeps this from wrapping: 1 and 0 for a first state without
        // marks.
        r.LastMark = std::uint16_t(marks_.size() - 1);
        r.FirstMatch = std::uint16_t(matches_.size());
        for (int m : s.Matches) matches_.push_back(std::uint16_t(m));
        r.LastMatch = std::uint16_t(matches_.size() - 1);
        r.FirstTransition = std::uint16_t(transitions_.size());
        for (const auto& [chars, next] : s.Transitions) {
            Transition t{};
            // One bit per character: 'a' is 97, so byte 12, bit 1.
            for (unsigned char c : chars) t.Set[c / 8] |= std::uint8_t(1u << (c % 8));
            t.NextState = std::uint16_t(next);
            transitions_.push_back(t);
        }
        r.LastTransition = std::uint16_t(transitions_.size() - 1);
        ranges_.push_back(r);
    }
    // These pointers are taken after the last push_back, since growth could move the storage.
    AutomatonTables tables{ranges_.data(), std::uint16_t(ranges_.size()), marks_.data(),
                           matches_.data(), transitions_.data()};
    compiled_ = std::make_unique<CompiledAutomaton>(tables);
}

std::string CharRange(char first, char last) {
    std::string s;
    // An int counter can pass a last character of 127 without overflow.
    for (int c = first; c <= last; ++c) s += char(c);
    return s;
}

HandAutomaton MiniLanguage() {
    // The values are state numbers and must follow the push_back order below, from index 10 on.
    enum { A = 10, AB, ABC, Word, X, Blank, NewLine, Semicolon };
    const std::string letters = CharRange('a', 'z');
    const std::string notA = CharRange('b', 'z');
    const std::string notAOrX = CharRange('b', 'w') + "yz";
    const std::string notB = CharRange('a', 'a') + CharRange('c', 'z');
    const std::string notC = CharRange('a', 'b') + CharRange('d', 'z');
    const std::vector<std::pair<std::string, int>> punctuation = {
        {" ", Blank}, {"\n", NewLine}, {";", Semicolon}};
    auto start = [&](bool lineStart) {
        HandState s;
        // The sets of one state do not overlap, so "x" goes to X at a line start and to Word
        // elsewhere.
        s.Transitions = {{"a", A}, {lineStart ? notAOrX : notA, Word}};
        if (lineStart) s.Transitions.push_back({"x", X});
        s.Transitions.insert(s.Transitions.end(), punctuation.begin(), punctuation.end());
        return s;
    };
    std::vector<HandState> states(10);
    states[2] = start(false);
    states[3] = start(true);
    states.push_back({{3}, {3}, {{"b", AB}, {notB, Word}}});      // A: "a"
    states.push_back({{3, 2}, {3}, {{"c", ABC}, {notC, Word}}});  // AB: head of rule 2
    states.push_back({{3}, {2, 3}, {{letters, Word}}});           // ABC
    states.push_back({{3}, {3}, {{letters, Word}}});              // Word
    states.push_back({{1, 3}, {1, 3}, {{letters, Word}}});        // X at line start
    states.push_back({{4}, {4}, {}});
    states.push_back({{5}, {5}, {}});
    states.push_back({{6}, {6}, {}});
    return HandAutomaton(std::move(states));
}

}  // namespace korvelin::testing
