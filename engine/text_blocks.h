#pragma once
// Delphi's multi-line strings, "text blocks": an odd number of quotes, three
// or more, that end their line open one; the first line whose first
// non-blank characters are as many quotes, not followed by another quote,
// closes it. Between, every character is the string's, as it stands: the
// compiler takes the closing line's indentation off each line of it, so
// neither the lines nor their columns may change.
#include <cstddef>
#include <string_view>

#include "lexical_rules.h"

namespace korvelin {

// The opening quotes of a match of RuleTextBlockOpen, which the blanks
// after them and the line end follow.
constexpr std::size_t OpeningQuotes(std::string_view match) {
    std::size_t n = 0;
    while (n < match.size() && match[n] == '\'') ++n;
    return n;
}

// The quotes of a match of RuleTextBlockLineQuotes, which begins with the
// line's blanks.
constexpr std::size_t TrailingQuotes(std::string_view match) {
    std::size_t n = 0;
    while (n < match.size() && match[match.size() - 1 - n] == '\'') ++n;
    return n;
}

// Whether the quotes that begin a line of a text block close it. The rule
// takes every quote there, so none follows them.
constexpr bool ClosesTextBlock(std::string_view lineQuotes, std::size_t openingQuotes) {
    return openingQuotes != 0 && TrailingQuotes(lineQuotes) == openingQuotes;
}

// The start conditions of a scan for those who follow them by the rules
// alone (the match dump, the lexer's tests): the rules file's change after
// each match, and the close of a text block, which only the count of its
// quotes tells. The rule actions keep the count in the run's state.
class StartConditionTracker {
public:
    // The start condition from the next match on, or -1 to keep it.
    int After(int rule, std::string_view match) {
        if (rule == RuleTextBlockOpen) {
            openingQuotes_ = OpeningQuotes(match);
        } else if (rule == RuleTextBlockLineQuotes && ClosesTextBlock(match, openingQuotes_)) {
            openingQuotes_ = 0;
            return StartCode;
        }
        return StartConditionAfter(rule);
    }

private:
    std::size_t openingQuotes_ = 0;
};

}  // namespace korvelin
