/*
 * Turns a rule set into a table layout, rewrapping each pattern error as a RulesError with the
 * rule's line and number. A rule that can match the empty text, or whose head is ambiguous, stops
 * the build before any table is laid out.
 */
#include "build_automaton.h"

#include "dfa.h"
#include "nfa.h"
#include "pattern.h"

namespace korvelin::tablegen {

TableLayout BuildAutomaton(const RuleSet& rules) {
    std::vector<Pattern> patterns;
    for (const RuleSpec& rule : rules.Rules) {
        try {
            patterns.push_back(ParsePattern(rule.Pattern, rules.Definitions));
        } catch (const PatternError& error) {
            throw RulesError(rule.Line, "rule " + std::to_string(rule.Number) + ": " + error.what());
        }
        // The scanner takes a mark at length 0 for no mark at all.
        if (MatchesEmpty(*patterns.back().Head))
            throw RulesError(rule.Line, "rule " + std::to_string(rule.Number) + ": the match can be empty");
    }
    // BuildNfa pairs patterns[i] with Rules[i], so the loop above must push one pattern per rule,
    // in order.
    const Dfa dfa = Minimise(Determinise(BuildNfa(rules, patterns)));
    std::vector<int> rulesWithContext;
    for (std::size_t i = 0; i < patterns.size(); ++i)
        if (patterns[i].Tail) rulesWithContext.push_back(rules.Rules[i].Number);
    // Rule numbers count from 1: 0 means no conflict, and rule 3 is found at Rules[2].
    if (const int rule = FindAmbiguousHead(dfa, rulesWithContext))
        throw RulesError(rules.Rules[rule - 1].Line,
                         "rule " + std::to_string(rule) +
                             ": before its trailing context, one possible match proper is a prefix of another");
    return LayOutTables(dfa);
}

}  // namespace korvelin::tablegen
