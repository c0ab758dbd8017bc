/*
 * Builds a fixed-size window out of nested panels: a frameless one covers the dialog, Panel1 fills
 * that, and the memo fills Panel1, the last two through AddAligned.
 */
#include "Debug.h"

#include <QPlainTextEdit>

#include "Panel.h"

TFrmDebug* FrmDebug = nullptr;

TFrmDebug::TFrmDebug(QWidget* parent) : QDialog(parent) {
    using korvelin::app::TAlign;
    setObjectName(QStringLiteral("FrmDebug"));
    setWindowTitle(QStringLiteral("Debug For devolopment only. "));
    setFixedSize(388, 179);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    setFont(font);
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, Qt::black);
    colors.setColor(QPalette::Text, Qt::black);
    setPalette(colors);

    auto* client = new korvelin::app::TPanel(this);
    client->setFrameStyle(QFrame::NoFrame);
    // rect() is already 388 by 179 here, because setFixedSize ran first.
    client->setGeometry(rect());
    Panel1 = new korvelin::app::TPanel(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    client->AddAligned(Panel1, TAlign::Client);
    MmoDebug = new QPlainTextEdit(Panel1);
    MmoDebug->setObjectName(QStringLiteral("MmoDebug"));
    // Each added line stays one line on screen, however long, which is why the horizontal bar is
    // needed.
    MmoDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    MmoDebug->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MmoDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Past this count Qt drops blocks from the top, so the oldest lines go first.
    MmoDebug->setMaximumBlockCount(kMaxDebugLines);
    Panel1->AddAligned(MmoDebug, TAlign::Client);
}
