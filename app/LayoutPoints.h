#pragma once
// The layout choices the window offers beside the nine options (those of
// korvelin-fmt's korvelin.ini, kChoiceFields) with their check boxes on the
// options dialog's Layout page.
#include <string_view>

#include "format_choice_fields.h"
#include "korvelin/engine.h"

namespace korvelin::app {

// A layout choice of kChoiceFields and its check box on the Layout page.
struct LayoutPoint {
    bool FormatChoices::*Field;
    const char* Key;
    const char* Off;  // the word for false
    const char* On;   // the word for true
    bool OfStyle;     // one of the points that "style" stands for
    const char* Name;
    const char* Caption;
};

constexpr LayoutPoint Point(const ChoiceField& f, const char* name, const char* caption) {
    return {f.Member, f.Key, f.Off, f.On, f.OfStyle, name, caption};
}

// In the order of kChoiceFields.
inline constexpr LayoutPoint kLayoutPoints[] = {
    Point(kChoiceFields[0], "ChBTrailingBlanks", "No blanks at line ends"),
    Point(kChoiceFields[1], "ChBGuideSpacing", "The guide's spacing"),
    Point(kChoiceFields[2], "ChBGuideBlocks", "The guide's blocks"),
    Point(kChoiceFields[3], "ChBCommentLines", "Keep comment lines"),
    Point(kChoiceFields[4], "ChBDirectiveLines", "Keep directive lines"),
    Point(kChoiceFields[5], "ChBStatementBreaks", "Keep breaks in statements"),
    Point(kChoiceFields[6], "ChBBlankLines", "Keep blank lines"),
    Point(kChoiceFields[7], "ChBTrailingComments", "Keep trailing comments"),
};
static_assert(std::size(kLayoutPoints) == std::size(kChoiceFields), "a check box for each choice");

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
