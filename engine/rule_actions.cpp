#include "rule_actions.h"

namespace korvelin {

void RuleActions(int) {}

}  // namespace korvelin
