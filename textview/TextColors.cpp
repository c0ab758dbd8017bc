#include "TextColors.h"

#include <iterator>

namespace korvelin {
namespace {

// The window system's colour numbers 0 .. 20 and the palette roles that play
// their part; clWindow (5) and clWindowText (8) are the ones the views use.
constexpr QPalette::ColorRole kSystemColorRoles[] = {
    QPalette::Button,           // 0 scroll bar
    QPalette::Window,           // 1 desktop
    QPalette::Highlight,        // 2 active caption
    QPalette::Mid,              // 3 inactive caption
    QPalette::Window,           // 4 menu
    QPalette::Base,             // 5 window
    QPalette::Shadow,           // 6 window frame
    QPalette::WindowText,       // 7 menu text
    QPalette::Text,             // 8 window text
    QPalette::HighlightedText,  // 9 caption text
    QPalette::Mid,              // 10 active border
    QPalette::Mid,              // 11 inactive border
    QPalette::Dark,             // 12 application workspace
    QPalette::Highlight,        // 13 highlight
    QPalette::HighlightedText,  // 14 highlighted text
    QPalette::Button,           // 15 button face
    QPalette::Dark,             // 16 button shadow
    QPalette::PlaceholderText,  // 17 grey text
    QPalette::ButtonText,       // 18 button text
    QPalette::WindowText,       // 19 inactive caption text
    QPalette::Light,            // 20 button highlight
};

}  // namespace

QColor ResolveColor(TColor color, const QPalette& palette) {
    if (color >= 0) return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    const long index = -(static_cast<long>(color) + 1);
    if (index < static_cast<long>(std::size(kSystemColorRoles))) return palette.color(kSystemColorRoles[index]);
    return palette.color(QPalette::Text);
}

}  // namespace korvelin
