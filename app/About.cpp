/*
 * Builds a dialog of fixed size whose children stand at fixed pixel positions, so nothing here
 * lays itself out again later. The constructor does all the work: it nests two frames for the
 * bevel, puts the icon and three labels on the outer one, and wires OK to accept. The labels and
 * the button share one font, made anew by LabelFont for each.
 */
#include "About.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "Pictures.h"

// Null until CreateForms makes the dialog, and null again after DestroyForms.
TFrmAboutBox* FrmAboutBox = nullptr;

namespace {

QFont LabelFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int x, int y) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(LabelFont());
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(colors);
    label->move(x, y);
    // Comes after setFont, since the size is worked out from the text in the current font.
    label->adjustSize();
    return label;
}

}  // namespace

TFrmAboutBox::TFrmAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmAboutBox"));
    setWindowTitle(QStringLiteral("About  Korvelin"));
    setFixedSize(298, 213);

    // A raised inner bevel inside a lowered outer one.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 161);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    auto* inner = new QFrame(Panel1);
    // Leaves one pixel on each side for the outer line: 1 + 279 + 1 = 281 and 1 + 159 + 1 = 161.
    inner->setGeometry(1, 1, 279, 159);
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    inner->setLineWidth(1);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 41, 33);
    // Stretches the picture to the label's 41 by 33, whatever its own size.
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(korvelin::app::ProgramIcon());

    ProductName = MakeLabel(Panel1, "ProductName", "Korvelin", 88, 16);
    Version = MakeLabel(Panel1, "Version", "Version:  1.01 ", 88, 40);
    Label1 = MakeLabel(Panel1, "Label1", "12 May 1997", 92, 60);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 178, 77, 27);
    OKButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    OKButton->setFont(LabelFont());
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}
