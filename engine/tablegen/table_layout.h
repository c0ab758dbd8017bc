#pragma once
// The automaton laid out as the scanner's tables: start states first, lists
// and records indexed from 1 with element 0 unused.
#include <array>
#include <cstdint>
#include <vector>

#include "dfa.h"

namespace korvelin::tablegen {

struct TableLayout {
    struct Range {
        int FirstMark, LastMark, FirstMatch, LastMatch, FirstTransition, LastTransition;
    };
    struct Record {
        std::array<std::uint8_t, 32> Set;
        int NextState;
    };
    std::vector<Range> StateRanges;  // state numbers 0 .. StartStateCount - 1 are the start states
    int StartStateCount = 0;
    std::vector<int> MarkList{0};
    std::vector<int> MatchList{0};
    std::vector<Record> TransitionTable{Record{}};
    // A start state with the same automaton as a lower one shares its ranges.
    std::vector<int> SameAs;  // by state: the lower start state, or -1
};

TableLayout LayOutTables(const Dfa& dfa);

}  // namespace korvelin::tablegen
