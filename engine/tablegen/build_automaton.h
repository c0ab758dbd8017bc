#pragma once
// The generator's phases in order: patterns, NFA, DFA, minimal DFA, tables.
#include "rules_file.h"
#include "table_layout.h"

namespace korvelin::tablegen {

// Throws RulesError for a pattern that does not parse.
TableLayout BuildAutomaton(const RuleSet& rules);

}  // namespace korvelin::tablegen
