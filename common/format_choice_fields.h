#pragma once
// The engine choices beside the nine options as korvelin-fmt's flags and
// korvelin.ini and the window's [Layout] section name them: each one's
// FormatChoices member, key and words for off and on, and whether the
// guide's style ("style = guide") is made of it. One table for both
// programs: a new choice is one more row.
#include <string_view>

#include "korvelin/engine.h"

namespace korvelin {

struct ChoiceField {
    bool FormatChoices::*Member;
    const char* Key;
    const char* Off;    // the word for false
    const char* On;     // the word for true
    const char* Words;  // "Off|On", as a flag's help and its errors list them
    bool OfStyle;       // one of the points that "style" stands for
};

inline constexpr ChoiceField kChoiceFields[] = {
    {&FormatChoices::trim_trailing_blanks, "trailing-blanks", "keep", "trim", "keep|trim", true},
    {&FormatChoices::guide_spacing, "spacing-style", "design", "guide", "design|guide", true},
    {&FormatChoices::guide_blocks, "block-style", "design", "guide", "design|guide", true},
    {&FormatChoices::keep_comment_lines, "comment-lines", "join", "keep", "join|keep", true},
    {&FormatChoices::keep_directive_lines, "directive-lines", "join", "keep", "join|keep", true},
    {&FormatChoices::keep_line_breaks, "statement-breaks", "join", "keep", "join|keep", true},
    {&FormatChoices::keep_blank_lines, "blank-lines", "drop", "keep", "drop|keep", false},
    {&FormatChoices::keep_trailing_comments, "trailing-comments", "move", "keep", "move|keep", false},
};

// Words is Off, a bar and On: the two spellings cannot drift apart.
constexpr bool WordsAreOffBarOn(const ChoiceField& f) {
    const std::string_view off = f.Off, on = f.On, words = f.Words;
    return words.size() == off.size() + 1 + on.size() && words.substr(0, off.size()) == off &&
           words[off.size()] == '|' && words.substr(off.size() + 1) == on;
}
constexpr bool AllWordsAreOffBarOn() {
    for (const ChoiceField& f : kChoiceFields)
        if (!WordsAreOffBarOn(f)) return false;
    return true;
}
static_assert(AllWordsAreOffBarOn());

// The style's points come first: the rows after "style" in korvelin-fmt's
// table are the points, in this order.
inline constexpr std::size_t kStylePointCount = 6;
constexpr bool StylePointsFirst() {
    for (std::size_t i = 0; i < std::size(kChoiceFields); ++i)
        if (kChoiceFields[i].OfStyle != (i < kStylePointCount)) return false;
    return true;
}
static_assert(StylePointsFirst());

}  // namespace korvelin
