/*
 * Drives one options dialog at a time with simulated mouse clicks and collects the error messages
 * it reports. Create builds the dialog on the fixture's own options, Open also shows it, and
 * ExecWith runs it modally, so a test begins with one of the first two before it clicks. A new
 * dialog replaces the last one, which makes references to the old one invalid. The end holds the
 * expected output for the example and a helper that rewrites its indents.
 */
#include "TFrmOptions_fixture.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <QTimer>

void TFrmOptionsTest::SetUp() {
    // The reporter keeps a pointer to this fixture, so it has to be taken out again before the
    // fixture goes. TearDown does that.
    PreviousReporter = korvelin::app::SetErrorReporter(
        [this](const QString& message) { Errors.append(message); });
}

void TFrmOptionsTest::TearDown() {
    // The dialog goes first, while the fixture's reporter is still in place for anything reported
    // during its destruction.
    Dialog.reset();
    korvelin::app::SetErrorReporter(PreviousReporter);
}

TFrmOptions& TFrmOptionsTest::Create(const korvelin::FormatOptions& options,
                                     const QString& exampleDir) {
    Current = options;
    // The dialog is tied to Current and writes the accepted options back to it. The former dialog
    // is destroyed by this assignment, after the new one has been built.
    Dialog = std::make_unique<TFrmOptions>(Current, nullptr, exampleDir);
    return *Dialog;
}

TFrmOptions& TFrmOptionsTest::Open(const korvelin::FormatOptions& options) {
    Create(options).show();
    return *Dialog;
}

void TFrmOptionsTest::ClickTab(const QString& caption) {
    korvelin::toolkit::TTabRows* bar = Dialog->TabbedNotebook1->Tabs();
    int index = 0;
    while (index < bar->count() && bar->tabText(index) != caption) ++index;
    // A name that is not found leaves index equal to the count. The failed check ends this
    // function but not the test that called it.
    ASSERT_LT(index, bar->count()) << "no page " << caption.toStdString();
    // Every tab shows at once: no scrolling to reach it.
    ASSERT_TRUE(bar->rect().contains(bar->RowTabRect(index))) << caption.toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->RowTabRect(index).center());
    QCoreApplication::processEvents();  // the page handler runs just after the click
}

void TFrmOptionsTest::ClickButton(QWidget* button) {
    // Near the left edge: a radio button answers only on its circle and caption.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

int TFrmOptionsTest::ExecWith(const std::function<void()>& steps) {
    // The timer fires once exec has started its event loop, so the steps act on a running dialog.
    // Holding steps by reference works because exec does not return before they are done.
    QTimer::singleShot(0, Dialog.get(), [this, &steps] {
        steps();
        // Steps that leave the dialog open would make exec wait for ever. The value -1 sets this
        // apart from OK and Cancel.
        if (Dialog->isVisible()) Dialog->done(-1);
    });
    return Dialog->exec();
}

QStringList ShowcaseOutputIndentedBy(const QString& unit) {
    QStringList lines;
    for (const QString& line : kShowcaseOutput) {
        qsizetype blanks = 0;
        while (blanks < line.size() && line[blanks] == ' ') ++blanks;
        // The expected output uses two blanks for a level, so six blanks are three levels and
        // become three units, nine tabs when the unit is three tabs.
        lines.append(unit.repeated(blanks / 2) + line.mid(blanks));
    }
    return lines;
}

// The example formatted with an indent of two and first letters big, which also makes the other
// letters small: WinTypes becomes Wintypes. The blank after Var belongs to the output and must
// stay.
const QStringList kShowcaseOutput = {
    "(* Eksample file korvelin  light ver 1.0 *)",
    "Unit Showhow;",
    "Uses",
    "  Wintypes, Winprocs;",
    "Type",
    "  Pint = ^Integer",
    "Var ",
    "Begin",
    "  If A = B Then",
    "    Begin",
    "      A := B",
    "    End;",
    "End;",
    "End.",
};
