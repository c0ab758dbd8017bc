/*
 * Lets the user change a copy of the format options and see the effect on a small example before
 * deciding. FormShow copies the current options and choices into a working pair, the handlers of
 * the controls change that pair, and FormatExample runs the engine over the example file with it;
 * OK copies the pair back. The constructor creates the controls, then connects them, then writes
 * the example file, and this order has to stay, since the first selections must run no handler.
 * Opening a page selects the button of the stored value, which can itself run that button's
 * handler. Filling the input lets events through, so PageVisits and InputFills number the runs and
 * an overtaken one stops.
 */
#include "Frmopt.h"

#include <cstdint>
#include <initializer_list>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QHideEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>

#include "LayoutPoints.h"
#include "ProcessGuards.h"
#include "Toolkit.h"
#include "errors.h"
#include "korvelin/engine.h"

using korvelin::app::Guarded;

namespace {

// The example source, blanks at the line ends included: they give the
// "don't change" spacing something to keep.
constexpr const char* kExampleSource[] = {
    "(* Eksample file korvelin  light ver 1.0 *)",
    "unit ShowHow;",
    "uses WinTypes, WinProcs;",
    "  ",
    "type  ",
    "  Pint = ^Integer ",
    "  ",
    "var  ",
    "begin  ",
    "if a=b then begin  ",
    " a:= b end;  ",
    "end;  ",
    "end.  ",
};

// Shown in the input memo while the version page is open, in place of the example.
constexpr const char* kVersionExplanation[] = {
    "The version of the source code",
    "can have some influens - ",
    "As diffent versions of pascal has diffent",
    "Reserved words.",
    "",
};

// The longest output line in bytes; WriteText drops what goes beyond it until WriteNewLine starts
// the next line.
constexpr std::size_t kMaxLineLength = 255;

// Storing into an option byte is range-checked like any narrowing store.
std::uint8_t ToOptionByte(int value) {
    // The cast alone would wrap: 256 would be stored as 0 and 300 as 44. The exception leaves the
    // option with the value it had.
    if (value < 0 || value > 255) throw korvelin::ERangeError();
    return static_cast<std::uint8_t>(value);
}

// Selects the button standing for value; the buttons are given in value order.
void SelectByValue(std::initializer_list<korvelin::toolkit::TRadioButton*> buttons,
                   std::uint8_t value) {
    // The order of the list must match the values the click handlers store. Select runs the
    // handler of a button that was off, and that handler writes its own value, so with a wrong
    // order merely opening a page would change the option. A value past the end of the list, such
    // as 4 for four buttons, leaves the selection as it is.
    if (value < buttons.size()) buttons.begin()[value]->Select();
}

QFrame* Panel(QWidget* parent, const char* name, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(geometry);
    return panel;
}

// The title takes the parent's width at this moment, so the parent needs its geometry first; Panel
// has set it by the time it returns.
QLabel* TitlePanel(QWidget* parent, const char* name, const QString& text, int height) {
    auto* title = new QLabel(text, parent);
    title->setObjectName(QString::fromLatin1(name));
    title->setFrameStyle(QFrame::Panel | QFrame::Raised);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 0, parent->width(), height);
    return title;
}

// The frame is only drawn around the buttons, which are its siblings. It has to be created before
// them: a later sibling lies on top in Qt, and the frame would cover the buttons and take their
// clicks.
QGroupBox* RadioFrame(QWidget* page, const char* name, const QString& caption,
                      const QRect& geometry) {
    auto* frame = new QGroupBox(caption, page);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(geometry);
    return frame;
}

// On the page itself, not in the frame: the buttons of one page form one group.
korvelin::toolkit::TRadioButton* Radio(QWidget* page, const char* name, const QString& caption,
                                       int left, int top) {
    auto* button = new korvelin::toolkit::TRadioButton(caption, page);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, 220, 17);
    return button;
}

}  // namespace

// For a caller without layout choices: OwnChoices stands in for them, and OK stores the result of
// the Layout page there.
TFrmOptions::TFrmOptions(korvelin::FormatOptions& currentOptions, QWidget* parent,
                         const QString& exampleDir)
    : TFrmOptions(currentOptions, OwnChoices, parent, exampleDir) {}

TFrmOptions::TFrmOptions(korvelin::FormatOptions& currentOptions, korvelin::FormatChoices& currentChoices,
                         QWidget* parent, const QString& exampleDir)
    : QDialog(parent), CurrentOptions(currentOptions), CurrentChoices(currentChoices) {
    CreateComponents();
    ConnectHandlers();
    ExampleDirectory = exampleDir;
    // When no directory can be made the assignment does not happen, so ExampleDirectory stays
    // empty; FormCreate takes that as the sign to write no file, and the dialog is still built.
    if (exampleDir.isEmpty()) Guarded([this] { ExampleDirectory = MakePrivateDirectory(); });
    Guarded([this] { FormCreate(); });
}

// Never the current directory: a file of the user's could be called eks.pas.
// Should the private one fail, its pattern names no directory, so the file
// cannot be written and the failure is shown.
QString TFrmOptions::MakePrivateDirectory() {
    // Qt gives an empty name for a TMPDIR that names no directory, which
    // would put the directory into the current one.
    const QString temporary = QDir::tempPath();
    const QFileInfo where(temporary);
    // All three tests are needed: a relative path would be resolved against the current directory,
    // and a path that names a plain file cannot hold the directory made below.
    if (temporary.isEmpty() || !where.isAbsolute() || !where.isDir()) {
        // With an empty path the message quotes the variable itself, so that the user sees the
        // setting to correct.
        const QString named = temporary.isEmpty() ? qEnvironmentVariable("TMPDIR") : temporary;
        throw korvelin::EInOutError("Cannot make a directory for the example: the temporary directory \"" +
                                    named.toLocal8Bit().toStdString() +
                                    "\" is not the full path of an existing directory");
    }
    // QTemporaryDir replaces the six X at the end by characters of its own, which gives each
    // dialog a new directory.
    const QString pattern = QDir(temporary).filePath(QStringLiteral("korvelin-XXXXXX"));
    // PrivateDir owns the directory: when it is destroyed, the directory goes with everything in
    // it.
    PrivateDir = std::make_unique<QTemporaryDir>(pattern);
    if (!PrivateDir->isValid()) return pattern;
    // A process ended by a signal runs no destructors, so QTemporaryDir would leave its directory
    // behind; the file and the directory are named here for that case, in the encoding of the file
    // system. The file name must stay the same as the one in FormCreate.
    korvelin::app::RemoveOnSignal(
        QFile::encodeName(QDir(PrivateDir->path()).filePath(QStringLiteral("eks.pas"))).toStdString(),
        QFile::encodeName(PrivateDir->path()).toStdString());
    return PrivateDir->path();
}

TFrmOptions::~TFrmOptions() { FormDestroy(); }

void TFrmOptions::CreateComponents() {
    setObjectName(QStringLiteral("FrmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    QFont font(QStringLiteral("Courier New"));
    // In pixels, not points, because all positions below are fixed pixels too; a font that grew
    // with the screen's resolution would no longer fit the controls. For the same reason the
    // dialog has a fixed size.
    font.setPixelSize(11);
    font.setBold(true);
    setFont(font);
    setFixedSize(561, 451);

    PnlAll = Panel(this, "PnlAll", {0, 0, 561, 450});
    Pnlbuttons = Panel(PnlAll, "Pnlbuttons", {464, 1, 97, 224});
    OKBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                            QStringLiteral("OK"), Pnlbuttons);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(4, 8, 77, 27);
    // Enter presses OK from the spin edit as well, which passes that key on to the dialog.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                QStringLiteral("Cancel"), Pnlbuttons);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(4, 40, 77, 27);

    PnlTab = Panel(PnlAll, "PnlTab", {7, 1, 458, 224});
    TabbedNotebook1 = new TTabbedNotebook(PnlTab);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    TabbedNotebook1->setGeometry(0, 1, 448, 222);
    QFont tabFont(QStringLiteral("MS Sans Serif"));
    tabFont.setPixelSize(11);
    tabFont.setBold(false);  // else the dialog's bold would carry over
    TabbedNotebook1->tabBar()->setFont(tabFont);
    QPalette tabPalette = TabbedNotebook1->tabBar()->palette();
    tabPalette.setColor(QPalette::WindowText, tabPalette.color(QPalette::ButtonText));
    TabbedNotebook1->tabBar()->setPalette(tabPalette);
    CreatePages();
    // The page keys of any tabbed dialog, wherever the focus is in it.
    const std::pair<QKeyCombination, int> pageKeys[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    // Ctrl+Shift+Tab has two entries because Qt may report Tab with Shift as Backtab.
    for (const auto& [key, step] : pageKeys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // The step is copied into the lambda: the binding refers into pageKeys, which is gone by
        // the time a key is pressed. MovePage changes the page and the notebook then posts its
        // Click, so the keys end in TabbedNotebook1Click just as the mouse does.
        connect(shortcut, &QShortcut::activated, TabbedNotebook1, [this, step = step] { TabbedNotebook1->MovePage(step); });
    }

    PnlAllExample = Panel(PnlAll, "PnlAllExample", {8, 232, 554, 217});
    PnlAllIn = Panel(PnlAllExample, "PnlAllIn", {0, 0, 272, 217});
    PnlInputTitle = TitlePanel(PnlAllIn, "PnlInputTitle", QStringLiteral("Input"), 24);
    MmoIn = new TMemo(PnlAllIn);
    MmoIn->setObjectName(QStringLiteral("MmoIn"));
    MmoIn->setGeometry(0, 25, 273, 192);
    PnlAllOut = Panel(PnlAllExample, "PnlAllOut", {280, 0, 272, 217});
    PnlOutputTitle = TitlePanel(PnlAllOut, "PnlOutputTitle", QStringLiteral("Output"), 24);
    MmoOut = new TMemo(PnlAllOut);
    MmoOut->setObjectName(QStringLiteral("MmoOut"));
    MmoOut->setGeometry(0, 24, 273, 193);
}

void TFrmOptions::CreatePages() {
    // The caption is also the key of the page: TabbedNotebook1Click compares it letter for letter,
    // odd spelling included. A caption changed here alone would leave its page without its stored
    // value and its example.
    const auto addPage = [this](const char* caption) {
        auto* page = new QWidget;
        TabbedNotebook1->addTab(page, QString::fromLatin1(caption));
        return page;
    };
    // Room for four buttons 16 apart: the last one starts at 72, is 17 high and ends at 89, above
    // the frame's lower edge at 96.
    const QRect columnFrame{8, 4, 240, 92};

    QWidget* page = addPage("Pascal/Delphi version");
    // One button more than the other pages: the frame is a button's row higher.
    RadioGroup2 = RadioFrame(page, "RadioGroup2", QStringLiteral("Language"),
                             columnFrame.adjusted(0, 0, 0, 16));
    // The buttons stand here in the order the user reads them, which is not the order of their
    // values: this one comes first on the page but last in the list given to SelectByValue.
    RbtDelphiToday = Radio(page, "RbtDelphiToday", "Delphi and FPC today", 16, 24);
    RbtDelph1AndDelph2 = Radio(page, "RbtDelph1AndDelph2", "Delphi 1.0 and Delphi 2.0", 16, 40);
    RaBtp6 = Radio(page, "RaBtp6", "Turbo pascal ver. 6.0", 16, 56);
    RaBV7 = Radio(page, "RaBV7", "Turbo pascal ver. 7.0", 16, 72);
    RaBStdpas = Radio(page, "RaBStdpas", "Standard pascal", 16, 88);

    page = addPage("Resevered words");
    RadioGroup1 = RadioFrame(page, "RadioGroup1", QStringLiteral("Rule"), columnFrame);
    RBtResWordFirstBig = Radio(page, "RBtResWordFirstBig", "First big", 16, 24);
    RBtResWordAllUpper = Radio(page, "RBtResWordAllUpper", "All Uppercase", 16, 40);
    RBtResWordAllLover = Radio(page, "RBtResWordAllLover", "All Lovercase", 16, 56);
    RBtResWordDontChange = Radio(page, "RBtResWordDontChange", "Don't Change", 16, 72);

    page = addPage("Predefined types");
    RadioGroup8 = RadioFrame(page, "RadioGroup8", QStringLiteral("Rule"), columnFrame);
    RaBPreFirstBig = Radio(page, "RaBPreFirstBig", "First big", 16, 24);
    RaBPreUpper = Radio(page, "RaBPreUpper", "All Uppercase", 16, 40);
    RaBPreLower = Radio(page, "RaBPreLower", "All Lovercase", 16, 56);
    RaBPreDontChange = Radio(page, "RaBPreDontChange", "Don't Change", 16, 72);

    page = addPage("Standard directivs");
    RadioGroup3 = RadioFrame(page, "RadioGroup3", QStringLiteral("Rule"), columnFrame);
    RabSTDFirstBig = Radio(page, "RabSTDFirstBig", "First big", 16, 24);
    RaBSTDAllUpper = Radio(page, "RaBSTDAllUpper", "All Uppercase", 16, 40);
    RaBSTDAllLower = Radio(page, "RaBSTDAllLower", "All Lovercase", 16, 56);
    RaBSTDDontChange = Radio(page, "RaBSTDDontChange", "Don't Change", 16, 72);

    page = addPage("Identifiers");
    RadioGroup7 = RadioFrame(page, "RadioGroup7", QStringLiteral("Rule"), columnFrame);
    RaBIdenFirstBig = Radio(page, "RaBIdenFirstBig", "First big", 16, 24);
    RaBIdenAllUpper = Radio(page, "RaBIdenAllUpper", "All Uppercase", 16, 40);
    RaBIdenAllLower = Radio(page, "RaBIdenAllLower", "All Lovercase", 16, 56);
    RabIdenDontChange = Radio(page, "RabIdenDontChange", "Don't Change", 16, 72);

    page = addPage("Indent size");
    RaBIndWithSp = Radio(page, "RaBIndWithSp", "Indent with spaces:", 16, 16);
    Label1 = new QLabel(QStringLiteral("Number of spaces pr. level : "), page);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(40, 40, 216, 17);
    SpESpacesPrLevel = new TSpinEdit(1, 8, page);
    SpESpacesPrLevel->setObjectName(QStringLiteral("SpESpacesPrLevel"));
    SpESpacesPrLevel->setGeometry(256, 32, 57, 23);
    RaBIndentWithTab = Radio(page, "RaBIndentWithTab", "Indent with tabulator ", 16, 80);

    page = addPage("Spaces");
    RadioGroup6 = RadioFrame(page, "RadioGroup6", QString(), {8, 28, 240, 62});
    RabSpacesOneSpace = Radio(page, "RabSpacesOneSpace", "One Space", 16, 40);
    RaBSpacesDontChange = Radio(page, "RaBSpacesDontChange", "Don't Change", 16, 64);

    page = addPage("New Lines");
    RadioGroup9 = RadioFrame(page, "RadioGroup9", QStringLiteral("Rule"), {8, 12, 240, 78});
    RaBNewLStd = Radio(page, "RaBNewLStd", "standard", 16, 32);
    RaBNewLDontChange = Radio(page, "RaBNewLDontChange", "Dont Change ", 16, 64);

    page = addPage("Layout");
    GrBStyle = RadioFrame(page, "GrBStyle", QStringLiteral("Style"), {8, 4, 176, 62});
    RaBStyleGuide = Radio(page, "RaBStyleGuide", "guide", 16, 24);
    RaBStyleDesign = Radio(page, "RaBStyleDesign", "design", 16, 42);
    // At the usual width of 220 these two would end at 236 and run under the boxes that start at
    // 196; at 160 they end at 176, inside their frame.
    for (TRadioButton* button : {RaBStyleGuide, RaBStyleDesign}) button->resize(160, 17);
    // The style's points in a column of their own, the other two below the style.
    int pointTop = 8, otherTop = 76;
    for (const korvelin::app::LayoutPoint& point : korvelin::app::kLayoutPoints) {
        auto* box = new QCheckBox(QString::fromLatin1(point.Caption), page);
        box->setObjectName(QString::fromLatin1(point.Name));
        // Each column counts its own next place: the points of the style go to 8, 28, 48 and so
        // on, the others to 76 and 96.
        box->setGeometry(point.OfStyle ? 196 : 8, point.OfStyle ? pointTop : otherTop, point.OfStyle ? 240 : 180, 17);
        (point.OfStyle ? pointTop : otherTop) += 20;
        // The box at index i belongs to kLayoutPoints[i]. ConnectHandlers, ShowLayoutChoices and
        // ChBLayoutPointClick all rely on this, so no entry may be skipped or moved.
        ChBLayoutPoints.push_back(box);
    }

    // The design's selections; no handler runs for them.
    for (TRadioButton* button :
         {RbtDelph1AndDelph2, RBtResWordFirstBig, RaBPreFirstBig, RabSTDFirstBig, RaBIdenFirstBig})
        button->setChecked(true);
    // The text goes from 1, which the edit shows when it is created, to 2. Were Change connected
    // already, this would start a format run before there is an example file.
    SpESpacesPrLevel->SetValue(2);
    TabbedNotebook1->setCurrentIndex(0);
}

void TFrmOptions::ConnectHandlers() {
    // Click comes from the user's choice and also from Select, so each handler runs when a page is
    // opened with another button on, not just when the user picks one.
    const auto onClick = [this](TRadioButton* button, void (TFrmOptions::*handler)()) {
        connect(button, &TRadioButton::Click, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    onClick(RbtDelphiToday, &TFrmOptions::RbtDelphiTodayClick);
    onClick(RbtDelph1AndDelph2, &TFrmOptions::RbtDelph1AndDelph2Click);
    onClick(RaBtp6, &TFrmOptions::RaBtp6Click);
    onClick(RaBV7, &TFrmOptions::RaBV7Click);
    onClick(RaBStdpas, &TFrmOptions::RaBStdpasClick);
    onClick(RBtResWordFirstBig, &TFrmOptions::RBtResWordFirstBigClick);
    onClick(RBtResWordAllUpper, &TFrmOptions::RBtResWordAllUpperClick);
    onClick(RBtResWordAllLover, &TFrmOptions::RBtResWordAllLoverClick);
    onClick(RBtResWordDontChange, &TFrmOptions::RBtResWordDontChangeClick);
    onClick(RaBPreFirstBig, &TFrmOptions::RaBPreFirstBigClick);
    onClick(RaBPreUpper, &TFrmOptions::RaBPreUpperClick);
    onClick(RaBPreLower, &TFrmOptions::RaBPreLowerClick);
    onClick(RaBPreDontChange, &TFrmOptions::RaBPreDontChangeClick);
    onClick(RabSTDFirstBig, &TFrmOptions::RabSTDFirstBigClick);
    onClick(RaBSTDAllUpper, &TFrmOptions::RaBSTDAllUpperClick);
    onClick(RaBSTDAllLower, &TFrmOptions::RaBSTDAllLowerClick);
    onClick(RaBSTDDontChange, &TFrmOptions::RaBSTDDontChangeClick);
    onClick(RaBIdenFirstBig, &TFrmOptions::RaBIdenFirstBigClick);
    onClick(RaBIdenAllUpper, &TFrmOptions::RaBIdenAllUpperClick);
    onClick(RaBIdenAllLower, &TFrmOptions::RaBIdenAllLowerClick);
    onClick(RabIdenDontChange, &TFrmOptions::RabIdenDontChangeClick);
    onClick(RaBIndWithSp, &TFrmOptions::RaBIndWithSpClick);
    onClick(RaBIndentWithTab, &TFrmOptions::RaBIndentWithTabClick);
    onClick(RabSpacesOneSpace, &TFrmOptions::RabSpacesOneSpaceClick);
    onClick(RaBSpacesDontChange, &TFrmOptions::RaBSpacesDontChangeClick);
    onClick(RaBNewLStd, &TFrmOptions::RaBNewLStdClick);
    onClick(RaBNewLDontChange, &TFrmOptions::RaBNewLDontChangeClick);

    onClick(RaBStyleGuide, &TFrmOptions::RaBStyleGuideClick);
    onClick(RaBStyleDesign, &TFrmOptions::RaBStyleDesignClick);
    // clicked, unlike toggled, is not sent by setChecked, so ShowLayoutChoices can set the boxes
    // without coming back here. The index is captured by value because it outlives the loop.
    for (std::size_t i = 0; i < ChBLayoutPoints.size(); ++i)
        connect(ChBLayoutPoints[i], &QCheckBox::clicked, this,
                [this, i] { Guarded([this, i] { ChBLayoutPointClick(i); }); });

    connect(TabbedNotebook1, &TTabbedNotebook::Click, this,
            [this] { Guarded([this] { TabbedNotebook1Click(); }); });
    connect(SpESpacesPrLevel, &TSpinEdit::Change, this,
            [this] { Guarded([this] { SpESpacesPrLevelChange(); }); });
    // The buttons' kinds close the dialog after their handlers, unless a handler failed.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            OKBtnClick();
            accept();
        });
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            CancelBtnClick();
            reject();
        });
    });
}

// ---- Life cycle ----

void TFrmOptions::FormCreate() {
    ExampleLines.clear();
    // Filled before the directory is looked at, so that the input memo can show the example even
    // when no file could be written.
    for (const char* line : kExampleSource) ExampleLines.append(QString::fromLatin1(line));
    // Without a directory (already reported) there is no example file.
    if (ExampleDirectory.isEmpty()) return;
    ExampleFileName = QDir(ExampleDirectory).filePath(QStringLiteral("eks.pas"));
    WriteExampleFile();
}

void TFrmOptions::WriteExampleFile() const {
    QFile file(ExampleFileName);
    // Opened without the Text flag, so that the line ends added below reach the file unchanged on
    // every platform.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const QString& line : ExampleLines) {
        if (!written) break;
        // Latin-1 takes one byte for each character, so the count can be checked exactly: "unit
        // ShowHow;" has 13 characters and must give 15 bytes with its line end. A short write ends
        // the loop at its next turn.
        written = file.write(line.toLatin1() + "\r\n") == line.size() + 2;
    }
    // write may only have filled Qt's buffer; a full disk can show up as late as this flush.
    if (written) written = file.flush();
    if (!written)
        throw korvelin::EInOutError("Cannot create file " +
                                    ExampleFileName.toLocal8Bit().toStdString());
}

void TFrmOptions::FormDestroy() { ExampleLines.clear(); }

void TFrmOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show that comes from the window system, such as the return from the minimised state, must
    // not reach FormShow: that would replace the user's unsaved changes by the current options.
    if (event->spontaneous()) return;
    // Centred the first time; afterwards where the user last had it (the
    // window system may not give back the frame it was asked for, so the
    // place is the one it had, not one worked out again).
    if (LastPlace) {
        move(*LastPlace);
    } else if (const QScreen* shownOn = screen()) {
        // The frame's rectangle, title bar included, is centred; only its corner is used, since
        // the size is fixed.
        QRect placement = frameGeometry();
        placement.moveCenter(shownOn->availableGeometry().center());
        move(placement.topLeft());
    }
    OKBtn->setFocus();
    Guarded([this] { FormShow(); });
}

void TFrmOptions::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // pos and move both count the window frame, so the stored place can be handed back as it is.
    // Being minimised is no hide of the dialog and stores nothing.
    if (!event->spontaneous()) LastPlace = pos();
}

void TFrmOptions::FormShow() {
    WorkingOptions = CurrentOptions;
    WorkingChoices = CurrentChoices;
    // Called directly because the notebook reports only clicks and page changes, while the dialog
    // opens again on the page it was closed on, perhaps with other options.
    TabbedNotebook1Click();
}

// ---- Pages ----

void TFrmOptions::TabbedNotebook1Click() {
    // Filling the input handles events, so another click can run this method inside the current
    // run. Say visit 5 is filling when visit 6 starts: 6 finishes first, then 5 finds PageVisits
    // at 6 and returns without touching the buttons or the output.
    const unsigned visit = ++PageVisits;
    const QString page = TabbedNotebook1->ActivePage();
    // A click on another tab while the input fills starts a visit of its own,
    // which this one then leaves alone.
    const auto showInput = [this, visit] {
        ShowExampleInput();
        return visit == PageVisits;
    };
    if (page == QLatin1String("Predefined types")) {
        if (!showInput()) return;
        // When the selection moves, the button's handler has already formatted the example by the
        // time this returns. The call after it serves the case where the right button was on
        // before, for then Select runs nothing.
        SelectByValue({RaBPreUpper, RaBPreLower, RaBPreFirstBig, RaBPreDontChange},
                      WorkingOptions.case_predef_type);
        FormatExample();
    } else if (page == QLatin1String("Indent size")) {
        if (!showInput()) return;
        SelectByValue({RaBIndWithSp, RaBIndentWithTab}, WorkingOptions.space_or_tab);
        {
            // Showing the page changes no value: the stored one is shown as
            // it stands, also where the arrows would not reach it.
            const QSignalBlocker quiet(SpESpacesPrLevel);
            // A stored 12 is shown as 12; SetValue would pull it to 8.
            SpESpacesPrLevel->ShowValue(WorkingOptions.number_of_indents);
        }
        FormatExample();
    } else if (page == QLatin1String("New Lines")) {
        if (!showInput()) return;
        SelectByValue({RaBNewLStd, RaBNewLDontChange}, WorkingOptions.newlining);
        FormatExample();
    } else if (page == QLatin1String("Spaces")) {
        if (!showInput()) return;
        SelectByValue({RabSpacesOneSpace, RaBSpacesDontChange}, WorkingOptions.spacing);
    } else if (page == QLatin1String("Identifiers")) {
        if (!showInput()) return;
        SelectByValue({RaBIdenAllUpper, RaBIdenAllLower, RaBIdenFirstBig, RabIdenDontChange},
                      WorkingOptions.case_identifier);
    } else if (page == QLatin1String("Resevered words")) {
        if (!showInput()) return;
        SelectByValue(
            {RBtResWordAllUpper, RBtResWordAllLover, RBtResWordFirstBig, RBtResWordDontChange},
            WorkingOptions.case_reserved_word);
    } else if (page == QLatin1String("Standard directivs")) {
        if (!showInput()) return;
        SelectByValue({RaBSTDAllUpper, RaBSTDAllLower, RabSTDFirstBig, RaBSTDDontChange},
                      WorkingOptions.case_std_directive);
    } else if (page == QLatin1String("Layout")) {
        if (!showInput()) return;
        ShowLayoutChoices();
        // ShowLayoutChoices blocks the signals of its controls, so no handler has formatted the
        // example and it has to be done here.
        FormatExample();
    } else if (page == QLatin1String("Pascal/Delphi version")) {
        // The place in the list is the value: a stored 3 selects RbtDelph1AndDelph2 and a stored 4
        // RbtDelphiToday.
        SelectByValue({RaBStdpas, RaBtp6, RaBV7, RbtDelph1AndDelph2, RbtDelphiToday},
                      WorkingOptions.language_version);
        // This page does not go through ShowExampleInput, so it raises the number itself. A fill
        // still waiting further up the stack then stops, instead of adding lines of the example
        // below the explanation.
        ++InputFills;
        MmoIn->Clear();
        MmoOut->Clear();
        for (const char* line : kVersionExplanation) MmoIn->AddLine(QString::fromLatin1(line));
    }
}

// ---- The example ----

void TFrmOptions::ShowExampleInput() {
    const unsigned fill = ++InputFills;
    MmoIn->Clear();
    for (const QString& line : ExampleLines) {
        MmoIn->AddLine(line);
        // Keeps the window alive between the lines; a waiting click on a tab is handled right
        // here, before the loop goes on.
        QCoreApplication::processEvents();
        // A newer fill has cleared the memo and written its own lines; going on would add the rest
        // of this one after them.
        if (fill != InputFills) return;
    }
}

void TFrmOptions::FormatExample() {
    MmoOut->Clear();
    // A run that ended in the middle of a line, for instance by an exception, leaves its text in
    // the buffer, and that text would otherwise begin the first line of this run.
    ExampleLineBuffer.clear();
    // The engine takes the name as bytes; encodeName gives those Qt itself uses for files, so both
    // mean the same file when the path has letters outside ASCII.
    const std::string fileName = QFile::encodeName(ExampleFileName).toStdString();
    korvelin::FormatFile(
        fileName, [this](std::string_view text, korvelin::TokenClass cls) { WriteText(text, cls); },
        [this] { WriteNewLine(); }, [this](std::string_view text) { ReportMessage(text); },
        WorkingOptions, WorkingChoices);
}

void TFrmOptions::WriteText(std::string_view text, korvelin::TokenClass) {
    // The buffer never holds more than the limit, so the subtraction cannot go below zero. With
    // 250 bytes in it and 10 to come, the room is 5 and the last five are dropped; at 255 nothing
    // more is added.
    const std::size_t room = kMaxLineLength - ExampleLineBuffer.size();
    ExampleLineBuffer.append(text.substr(0, room));
}

void TFrmOptions::WriteNewLine() {
    // An empty buffer still adds a line, so blank lines of the formatted text stay visible.
    MmoOut->AddLine(korvelin::app::FromEngineText(ExampleLineBuffer));
    ExampleLineBuffer.clear();
}

// The engine's remarks on the fixed example are of no use to the user.
void TFrmOptions::ReportMessage(std::string_view) {}

// ---- Buttons and the spin edit ----

void TFrmOptions::OKBtnClick() {
    // Both are the references given to the constructor, so the caller's own objects change at this
    // point.
    CurrentOptions = WorkingOptions;
    CurrentChoices = WorkingChoices;
}

// There is nothing to take back: the changes are in the working pair, which the next FormShow
// overwrites.
void TFrmOptions::CancelBtnClick() {}

void TFrmOptions::SpESpacesPrLevelChange() {
    // Runs at every keystroke. Typing 300 stores 3, then 30, and then throws, so 30 remains with
    // 300 on show; when the edit loses the focus it pulls its text to 8, which comes through here
    // again and is stored.
    WorkingOptions.number_of_indents = ToOptionByte(SpESpacesPrLevel->Value());
    FormatExample();
}

// ---- Radio buttons: each stores its value; the case, spacing and line-break
// buttons also show the effect at once. ----

void TFrmOptions::RbtDelphiTodayClick() { WorkingOptions.language_version = korvelin::DelphiToday; }
// Like the other version buttons this one starts no format run, because its page shows the
// explanation and an empty output instead of the example.
void TFrmOptions::RbtDelph1AndDelph2Click() { WorkingOptions.language_version = korvelin::Delphi; }
void TFrmOptions::RaBtp6Click() { WorkingOptions.language_version = korvelin::TurboPascal6; }
void TFrmOptions::RaBV7Click() { WorkingOptions.language_version = korvelin::TurboPascal7; }
void TFrmOptions::RaBStdpasClick() { WorkingOptions.language_version = korvelin::StandardPascal; }

// The value must be stored first, since FormatExample reads it from WorkingOptions. The other
// handlers that format keep the same order.
void TFrmOptions::RBtResWordFirstBigClick() {
    WorkingOptions.case_reserved_word = korvelin::FirstBig;
    FormatExample();
}
void TFrmOptions::RBtResWordAllUpperClick() {
    WorkingOptions.case_reserved_word = korvelin::AllUpper;
    FormatExample();
}
void TFrmOptions::RBtResWordAllLoverClick() {
    WorkingOptions.case_reserved_word = korvelin::AllLower;
    FormatExample();
}
void TFrmOptions::RBtResWordDontChangeClick() {
    WorkingOptions.case_reserved_word = korvelin::DontChange;
    FormatExample();
}

// The four case pages share one set of values but store into a field each, which is why their
// lists in TabbedNotebook1Click all run upper, lower, first big, don't change.
void TFrmOptions::RaBPreFirstBigClick() {
    WorkingOptions.case_predef_type = korvelin::FirstBig;
    FormatExample();
}
void TFrmOptions::RaBPreUpperClick() {
    WorkingOptions.case_predef_type = korvelin::AllUpper;
    FormatExample();
}
void TFrmOptions::RaBPreLowerClick() {
    WorkingOptions.case_predef_type = korvelin::AllLower;
    FormatExample();
}
void TFrmOptions::RaBPreDontChangeClick() {
    WorkingOptions.case_predef_type = korvelin::DontChange;
    FormatExample();
}

void TFrmOptions::RabSTDFirstBigClick() {
    WorkingOptions.case_std_directive = korvelin::FirstBig;
    FormatExample();
}
void TFrmOptions::RaBSTDAllUpperClick() {
    WorkingOptions.case_std_directive = korvelin::AllUpper;
    FormatExample();
}
void TFrmOptions::RaBSTDAllLowerClick() {
    WorkingOptions.case_std_directive = korvelin::AllLower;
    FormatExample();
}
void TFrmOptions::RaBSTDDontChangeClick() {
    WorkingOptions.case_std_directive = korvelin::DontChange;
    FormatExample();
}

void TFrmOptions::RaBIdenFirstBigClick() {
    WorkingOptions.case_identifier = korvelin::FirstBig;
    FormatExample();
}
void TFrmOptions::RaBIdenAllUpperClick() {
    WorkingOptions.case_identifier = korvelin::AllUpper;
    FormatExample();
}
void TFrmOptions::RaBIdenAllLowerClick() {
    WorkingOptions.case_identifier = korvelin::AllLower;
    FormatExample();
}
void TFrmOptions::RabIdenDontChangeClick() {
    WorkingOptions.case_identifier = korvelin::DontChange;
    FormatExample();
}

// 0 and 1 are the places of the two buttons in the list given to SelectByValue; the same holds for
// spacing and newlining below. These two handlers only store: the output follows at the next run
// of FormatExample, such as a change of the number of spaces.
void TFrmOptions::RaBIndWithSpClick() { WorkingOptions.space_or_tab = 0; }
void TFrmOptions::RaBIndentWithTabClick() { WorkingOptions.space_or_tab = 1; }

void TFrmOptions::RabSpacesOneSpaceClick() {
    WorkingOptions.spacing = 0;
    FormatExample();
}
void TFrmOptions::RaBSpacesDontChangeClick() {
    WorkingOptions.spacing = 1;
    FormatExample();
}

void TFrmOptions::RaBNewLStdClick() {
    WorkingOptions.newlining = 0;
    FormatExample();
}
void TFrmOptions::RaBNewLDontChangeClick() {
    WorkingOptions.newlining = 1;
    FormatExample();
}

// ---- The Layout page: the style sets every point, a point its own choice ----

void TFrmOptions::ShowLayoutChoices() {
    for (std::size_t i = 0; i < ChBLayoutPoints.size(); ++i) {
        const QSignalBlocker quiet(ChBLayoutPoints[i]);
        // Field is a pointer to a member of the choices, so one loop reads them all and a new
        // entry in the table needs no code here.
        ChBLayoutPoints[i]->setChecked(WorkingChoices.*korvelin::app::kLayoutPoints[i].Field);
    }
    const std::string_view style = korvelin::app::StyleName(WorkingChoices);
    for (TRadioButton* button : {RaBStyleGuide, RaBStyleDesign}) {
        // Neither button stands for a mix of points.
        const QSignalBlocker quiet(button);
        // Qt does not let the selected button of an exclusive group be switched off by itself, as
        // one has to stay on. Without lifting the rule for a moment, the old style would remain
        // selected after a point was changed.
        button->setAutoExclusive(false);
        button->setChecked(style == (button == RaBStyleGuide ? "guide" : "design"));
        button->setAutoExclusive(true);
    }
}

void TFrmOptions::RaBStyleGuideClick() {
    // SetStyle changes the choices but not the boxes, which ShowLayoutChoices then brings into
    // line. After a mix both style buttons are off, so a click on either counts as a new selection
    // and gets here.
    korvelin::app::SetStyle(WorkingChoices, true);
    ShowLayoutChoices();
    FormatExample();
}
void TFrmOptions::RaBStyleDesignClick() {
    korvelin::app::SetStyle(WorkingChoices, false);
    ShowLayoutChoices();
    FormatExample();
}

void TFrmOptions::ChBLayoutPointClick(std::size_t point) {
    // One changed point can turn a style into a mix, which clears both style buttons, or complete
    // a style again, which selects its button; ShowLayoutChoices works this out anew from all the
    // points.
    WorkingChoices.*korvelin::app::kLayoutPoints[point].Field = ChBLayoutPoints[point]->isChecked();
    ShowLayoutChoices();
    FormatExample();
}
