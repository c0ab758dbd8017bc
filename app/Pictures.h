#pragma once
// The pictures of the speed buttons and the program's icon, drawn in the
// sixteen colours of the standard palette on a transparent background.
#include <QPixmap>

namespace korvelin::app {

QPixmap OpenPicture();    // 19 x 19: an open yellow folder, a green arrow leaving it up to the right
QPixmap InputPicture();   // 24 x 24: a blank page
QPixmap OutputPicture();  // 24 x 24: the page with rays around it
QPixmap BothPicture();    // 42 x 24: the blank page, a vertical bar, the page with rays
QPixmap ProgramIcon();    // 32 x 32: a page of indented, coloured source lines

}  // namespace korvelin::app
