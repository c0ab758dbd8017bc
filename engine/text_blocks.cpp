/*
 * Follows a scan's start condition rule by rule, leaving a text block when a line's quotes match
 * the remembered opening count.
 */
#include "text_blocks.h"

#include "lexical_rules.h"

namespace korvelin {

int StartConditionTracker::After(int rule, std::string_view match) {
    if (rule == RuleTextBlockOpen) {
        openingQuotes_ = OpeningQuotes(match);
    } else if (rule == RuleTextBlockLineQuotes && ClosesTextBlock(match, openingQuotes_)) {
        openingQuotes_ = 0;
        return StartCode;
    }
    return StartConditionAfter(rule);
}

}  // namespace korvelin
