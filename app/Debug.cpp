/*
 * Builds the debug window from nested parts: the layout stretches a frameless panel over the
 * dialog, that panel holds Panel1, and Panel1 holds the memo, both added with the Client
 * alignment. FrmDebug starts null, and the constructor does not set it.
 */
#include "Debug.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "Panel.h"

TFrmDebug* FrmDebug = nullptr;

TFrmDebug::TFrmDebug(QWidget* parent) : QDialog(parent) {
    using korvelin::app::TAlign;
    setObjectName(QStringLiteral("FrmDebug"));
    setWindowTitle(QStringLiteral("Debug For devolopment only. "));
    // The designed size at first; the user may make it as large as needed.
    resize(388, 179);
    setSizeGripEnabled(true);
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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(client);
    Panel1 = new korvelin::app::TPanel(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    client->AddAligned(Panel1, TAlign::Client);
    MmoDebug = new QPlainTextEdit(Panel1);
    MmoDebug->setObjectName(QStringLiteral("MmoDebug"));
    // One message stays on one row, however long; the horizontal bar scrolls to its end.
    MmoDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Messages to read and copy, not to edit.
    MmoDebug->setReadOnly(true);
    MmoDebug->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MmoDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MmoDebug->setMaximumBlockCount(kMaxDebugLines);
    Panel1->AddAligned(MmoDebug, TAlign::Client);
}
