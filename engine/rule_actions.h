#pragma once
// What each lexical rule's match does; TokenText holds the match.

namespace korvelin {

// Runs the action of rule 1..42; any other number does nothing.
void RuleActions(int rule);

}  // namespace korvelin
