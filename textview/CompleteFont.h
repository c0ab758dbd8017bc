#pragma once
// A font that leaves no attribute open. A painter, and a widget given a font,
// fill a font's open attributes from the widget's (its parent's, the
// window's); a complete font keeps its own whatever the window's font.
#include <QFont>

namespace korvelin {

// The given font with every attribute it leaves open set to the plain
// default: upright, normal weight, no style name, no decoration.
QFont CompleteFont(const QFont& font);

}  // namespace korvelin
