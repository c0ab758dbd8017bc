#pragma once
// TColor values as Qt colours. The window system's colours (negative values)
// are taken from the palette at the time of drawing.
#include <QColor>
#include <QPalette>

#include "TextAttributes.h"

namespace korvelin {

QColor ResolveColor(TColor color, const QPalette& palette);

}  // namespace korvelin
