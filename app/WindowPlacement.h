#pragma once
// Where the main window's stored frame goes on the screen it opens on.
#include <QRect>

namespace korvelin::app {

// The frame as stored when it lies wholly inside the screen's available
// area; otherwise at most that area's size, moved the least that puts it
// inside. A size below 1 counts as 1.
QRect FitToScreen(const QRect& frame, const QRect& available);

}  // namespace korvelin::app
