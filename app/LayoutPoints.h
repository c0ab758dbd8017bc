#pragma once
// The layout choices the window offers beside the nine options: each one's
// key and words in the settings file (those of korvelin-fmt's korvelin.ini)
// and its caption on the options dialog's Layout page.
#include <string_view>

#include "korvelin/engine.h"

namespace korvelin::app {

struct LayoutPoint {
    bool FormatChoices::*Field;
    const char* Key;
    const char* Off;  // the word for false
    const char* On;   // the word for true
    const char* Name;
    const char* Caption;
    bool OfStyle;  // one of the points that "style" stands for
};

inline constexpr LayoutPoint kLayoutPoints[] = {
    {&FormatChoices::trim_trailing_blanks, "trailing-blanks", "keep", "trim", "ChBTrailingBlanks",
     "No blanks at line ends", true},
    {&FormatChoices::guide_spacing, "spacing-style", "design", "guide", "ChBGuideSpacing", "The guide's spacing",
     true},
    {&FormatChoices::guide_blocks, "block-style", "design", "guide", "ChBGuideBlocks", "The guide's blocks", true},
    {&FormatChoices::keep_comment_lines, "comment-lines", "join", "keep", "ChBCommentLines", "Keep comment lines",
     true},
    {&FormatChoices::keep_directive_lines, "directive-lines", "join", "keep", "ChBDirectiveLines",
     "Keep directive lines", true},
    {&FormatChoices::keep_line_breaks, "statement-breaks", "join", "keep", "ChBStatementBreaks",
     "Keep breaks in statements", true},
    {&FormatChoices::keep_blank_lines, "blank-lines", "drop", "keep", "ChBBlankLines", "Keep blank lines", false},
    {&FormatChoices::keep_trailing_comments, "trailing-comments", "move", "keep", "ChBTrailingComments",
     "Keep trailing comments", false},
};

// "guide" when every point of the style is on, "design" when none is, and
// empty for a mix.
inline std::string_view StyleName(const FormatChoices& choices) {
    int on = 0, of = 0;
    for (const LayoutPoint& point : kLayoutPoints)
        if (point.OfStyle) {
            ++of;
            on += choices.*point.Field;
        }
    return on == of ? "guide" : on == 0 ? "design" : "";
}

// Every point of the style on or off; guide also keeps blank lines and
// trailing comments, as korvelin-fmt's defaults do, and design keeps neither.
inline void SetStyle(FormatChoices& choices, bool guide) {
    for (const LayoutPoint& point : kLayoutPoints) choices.*point.Field = guide;
}

}  // namespace korvelin::app
