#pragma once
// What each lexical rule's match does; TokenText holds the match.

#include <cstdint>
#include <string_view>

namespace korvelin {

// Runs the action of rule 1..kRuleCount and makes the start-condition change
// its line in pascal.rules declares; any other number does nothing.
void RuleActions(int rule);

// RuleActions for a match a walk selected, most often a word: the word's
// action called directly, the others' through a call of their own, apart
// from the one for single characters, so that the branch predictor learns
// the two sequences of targets apart.
void WalkRuleActions(int rule);

// The action of a word of letters (RuleWord). The rules that look ahead to the
// next word fall back to it where their reading does not apply.
void WordAction(std::string_view text);

// Whether the current match directly follows an "&" (a name, then).
bool AfterAmpersand();

struct FormatOptions;

// The rules whose action does nothing under these options (bit n for rule
// n): a blank with one-space spacing, a line end with standard line breaks,
// a form feed. The scanner need not call RuleActions for their matches.
std::uint64_t QuietRuleActions(const FormatOptions& options);

// Gives the scanner the quiet rules of the run's options and state: between
// ASM and its END, and on a line with a lone quote, blanks and line ends
// have work to do.
void UpdateQuietRules();

// Enters or leaves assembler (between ASM and its END), where the source's
// line ends, blanks and letter case stand.
void SetInAsm(bool inAsm);

}  // namespace korvelin
