#pragma once
// Writing the rules' names, numbers and start-condition changes as a C++
// header, so that the engine's code names a rule the way its file does.
#include <ostream>
#include <string>

#include "rules_file.h"

namespace korvelin::tablegen {

// The header declaring LexicalRule, kRuleCount, StartCondition and
// StartConditionAfter(). sourceName names the rules file in its heading.
void WriteRuleNamesHeader(std::ostream& out, const RuleSet& rules, const std::string& sourceName);

}  // namespace korvelin::tablegen
