#pragma once
// Sets of the 256 character codes, as the automaton's transitions hold them.
#include <bitset>
#include <string>

namespace korvelin::tablegen {

using CharSet = std::bitset<256>;

// Every code but NUL, which stands for the end of the input and is never matched.
CharSet AllButNul();

// The set written as a lex class, e.g. "[0-9A-Fa-f]" or "[^\n]"; the negated
// form (taken against every code but NUL) when it is the shorter one.
std::string DescribeCharSet(const CharSet& set);

}  // namespace korvelin::tablegen
