#include "Pictures.h"

#include <QPainter>
#include <QPolygon>

namespace korvelin::app {

namespace {

// The standard sixteen colours that the pictures keep to.
const QColor kBlack(0, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kOlive(128, 128, 0);
const QColor kNavy(0, 0, 128);
const QColor kGray(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kLime(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

QPixmap Transparent(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A page with a folded corner, its top left corner at x, y.
void DrawPage(QPainter& p, int x, int y, int width, int height) {
    const int fold = 4;
    const QPolygon outline({QPoint(x, y), QPoint(x + width - fold, y), QPoint(x + width, y + fold),
                            QPoint(x + width, y + height), QPoint(x, y + height)});
    p.setPen(kBlack);
    p.setBrush(kWhite);
    p.drawPolygon(outline);
    p.setBrush(kSilver);
    p.drawPolygon(QPolygon({QPoint(x + width - fold, y), QPoint(x + width - fold, y + fold),
                            QPoint(x + width, y + fold)}));
}

// The page with short rays all around it, centred in a box of the given size
// whose left edge is at x.
void DrawPageWithRays(QPainter& p, int x, int boxWidth, int boxHeight) {
    const int width = 10, height = 13;
    const int left = x + (boxWidth - width) / 2, top = (boxHeight - height) / 2;
    p.setPen(QPen(kOlive, 1));
    const int cx = left + width / 2, cy = top + height / 2;
    const QLine rays[] = {
        {cx, top - 2, cx, top - 5},                           // up
        {cx, top + height + 2, cx, top + height + 5},         // down
        {left - 2, cy, left - 5, cy},                         // left
        {left + width + 2, cy, left + width + 5, cy},         // right
        {left - 2, top - 2, left - 4, top - 4},               // the four corners
        {left + width + 2, top - 2, left + width + 4, top - 4},
        {left - 2, top + height + 2, left - 4, top + height + 4},
        {left + width + 2, top + height + 2, left + width + 4, top + height + 4},
    };
    for (const QLine& ray : rays) p.drawLine(ray);
    DrawPage(p, left, top, width, height);
    p.setPen(kNavy);
    for (int line = 0; line < 3; ++line) p.drawLine(left + 2, top + 4 + 3 * line, left + width - 3, top + 4 + 3 * line);
}

void DrawBlankPage(QPainter& p, int x, int boxWidth, int boxHeight) {
    const int width = 12, height = 16;
    DrawPage(p, x + (boxWidth - width) / 2, (boxHeight - height) / 2, width, height);
}

}  // namespace

QPixmap OpenPicture() {
    QPixmap pixmap = Transparent(19, 19);
    QPainter p(&pixmap);
    // The folder's back with its tab, then the front flap tilted open.
    p.setPen(kBlack);
    p.setBrush(kOlive);
    p.drawPolygon(QPolygon({QPoint(1, 6), QPoint(5, 6), QPoint(6, 7), QPoint(12, 7), QPoint(12, 17), QPoint(1, 17)}));
    p.setBrush(kYellow);
    p.drawPolygon(QPolygon({QPoint(1, 17), QPoint(4, 10), QPoint(16, 10), QPoint(12, 17)}));
    // The green arrow, leaving the folder up to the right.
    p.setPen(QPen(kGreen, 2));
    p.drawLine(9, 9, 15, 3);
    p.setPen(kGreen);
    p.setBrush(kLime);
    p.drawPolygon(QPolygon({QPoint(12, 1), QPoint(18, 1), QPoint(18, 7)}));
    return pixmap;
}

QPixmap InputPicture() {
    QPixmap pixmap = Transparent(24, 24);
    QPainter p(&pixmap);
    DrawBlankPage(p, 0, 24, 24);
    return pixmap;
}

QPixmap OutputPicture() {
    QPixmap pixmap = Transparent(24, 24);
    QPainter p(&pixmap);
    DrawPageWithRays(p, 0, 24, 24);
    return pixmap;
}

QPixmap BothPicture() {
    QPixmap pixmap = Transparent(42, 24);
    QPainter p(&pixmap);
    DrawBlankPage(p, 0, 19, 24);
    p.fillRect(20, 2, 2, 20, kGray);
    DrawPageWithRays(p, 23, 19, 24);
    return pixmap;
}

QPixmap ProgramIcon() {
    QPixmap pixmap = Transparent(32, 32);
    QPainter p(&pixmap);
    DrawPage(p, 4, 1, 24, 30);
    // Source lines at three levels of indentation, in the colours of the
    // word classes.
    struct Line {
        int indent, length;
        QColor color;
    };
    const Line lines[] = {{0, 10, kBlue}, {3, 12, kMaroon}, {6, 9, kBlack}, {6, 11, kGreen},
                          {3, 8, kMaroon}, {0, 6, kBlue}, {0, 12, kNavy}};
    int y = 6;
    for (const Line& line : lines) {
        p.fillRect(7 + line.indent, y, line.length, 2, line.color);
        y += 3;
    }
    p.setPen(kGray);
    p.drawLine(5, 30, 27, 30);
    return pixmap;
}

}  // namespace korvelin::app
