#pragma once
// Builds automaton tables by hand for tests of the scanner engine and the
// block structure formatter, without the generated Pascal tables.
#include <string>
#include <utility>
#include <vector>

#include "automaton.h"
#include "scanner.h"

namespace korvelin::testing {

struct HandState {
    std::vector<int> Marks;
    std::vector<int> Matches;  // ascending rule numbers
    std::vector<std::pair<std::string, int>> Transitions;  // characters, next state
};

class HandAutomaton {
public:
    explicit HandAutomaton(std::vector<HandState> states);
    const CompiledAutomaton& Compiled() const { return *compiled_; }

private:
    std::vector<StateRange> ranges_;
    std::vector<std::uint16_t> marks_{0}, matches_{0};
    std::vector<Transition> transitions_{Transition{}};
    std::unique_ptr<CompiledAutomaton> compiled_;
};

// "a-z" style: every character from the first to the last, both included.
std::string CharRange(char first, char last);

// A small language for tests, in start condition StartCode:
//   1 ^x        (only at the start of a line)
//   2 ab/c      (trailing context)
//   3 [a-z]+
//   4 " "       5 \n       6 ;
// Rule 1 and rule 3 match "x" equally long; the lower number wins.
HandAutomaton MiniLanguage();

}  // namespace korvelin::testing
