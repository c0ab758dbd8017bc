#pragma once
// What each lexical rule's match does; TokenText holds the match.

#include <cstdint>

namespace korvelin {

// Runs the action of rule 1..42; any other number does nothing.
void RuleActions(int rule);

struct FormatOptions;

// The rules whose action does nothing under these options (bit n for rule
// n): a blank with one-space spacing, a line end with standard line breaks,
// a form feed. The scanner need not call RuleActions for their matches.
std::uint64_t QuietRuleActions(const FormatOptions& options);

}  // namespace korvelin
