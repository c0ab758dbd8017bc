/*
 * Fits a stored window frame into a screen's available area, limiting the size first and the
 * position second.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace korvelin::app {

QRect FitToScreen(const QRect& frame, const QRect& available) {
    if (available.isEmpty()) return frame;
    const int width = std::clamp(frame.width(), 1, available.width());
    const int height = std::clamp(frame.height(), 1, available.height());
    // With the width already limited, the upper bound cannot fall below the lower, as std::clamp
    // requires.
    const int left = std::clamp(frame.left(), available.left(), available.left() + available.width() - width);
    const int top = std::clamp(frame.top(), available.top(), available.top() + available.height() - height);
    return {left, top, width, height};
}

}  // namespace korvelin::app
