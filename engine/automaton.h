#pragma once
// The constant tables that drive the scanner, in the form the table generator
// writes them. Lists and records are indexed from 1 (element 0 is unused); a
// range whose first index is greater than its last is empty.
#include <cstdint>

namespace korvelin {

struct StateRange {
    std::uint16_t FirstMark, LastMark;              // into MarkList
    std::uint16_t FirstMatch, LastMatch;            // into MatchList
    std::uint16_t FirstTransition, LastTransition;  // into TransitionTable
};

// Character c is in Set when bit c % 8 of byte c / 8 is 1. The sets of one
// state are disjoint and never contain NUL.
struct Transition {
    std::uint8_t Set[32];
    std::uint16_t NextState;
};

// States 0 to kStartStates - 1 are the start states: start condition c
// starts in state c, or in state c + 1 when the match begins a line. The
// rules file's start conditions are 0, 2, ... 10 (lexical_rules.h says so
// too: kStartStateCount).
inline constexpr int kStartStates = 12;

struct AutomatonTables {
    const StateRange* StateRanges;  // StateCount entries, indexed by state
    std::uint16_t StateCount;
    const std::uint16_t* MarkList;  // rule numbers; for a rule with trailing
                                    // context, in the states just after its head
    const std::uint16_t* MatchList; // rule numbers, ascending within a state
    const Transition* TransitionTable;
};

// The automaton generated from pascal.rules at build time.
const AutomatonTables& PascalAutomatonTables();

}  // namespace korvelin
