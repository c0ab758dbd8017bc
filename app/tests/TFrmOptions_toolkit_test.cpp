// The controls of the options dialog, on their own.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTest>

#include "DialogToolkit.h"
#include "TFrmOptions_fixture.h"

using korvelin::toolkit::TMemo;
using korvelin::toolkit::TRadioButton;
using korvelin::toolkit::TSpinEdit;
using korvelin::toolkit::TTabbedNotebook;

// Buttons with the same parent exclude each other. Of the five selections only the first, third
// and fifth change anything, which gives a, b, a; selecting from code counts just like a user's
// click.
TEST(TFrmOptionsRadioButton, ClickRunsOnlyWhenTheButtonBecomesSelected) {
    QWidget page;
    auto* a = new TRadioButton("a", &page);
    auto* b = new TRadioButton("b", &page);
    a->setGeometry(0, 0, 100, 17);
    b->setGeometry(0, 20, 100, 17);
    page.show();
    QStringList clicks;
    QObject::connect(a, &TRadioButton::Click, [&] { clicks.append("a"); });
    QObject::connect(b, &TRadioButton::Click, [&] { clicks.append("b"); });
    // Clicks near the left edge, on the round mark: a radio button reacts only over its mark and
    // caption, and the middle of a 100 pixel wide button with a one-letter caption lies beside
    // both.
    const auto userClick = [](TRadioButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    };

    a->Select();
    a->Select();
    b->Select();
    userClick(b);
    userClick(a);
    EXPECT_EQ(clicks, QStringList({"a", "b", "a"}));
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
}

// The handler records ActivePage rather than a number, so the list also shows that the new page
// was already open when Click ran.
TEST(TFrmOptionsNotebook, ClickRunsAfterThePageOpensAlsoForTheOpenPage) {
    TTabbedNotebook notebook(nullptr);
    for (const char* caption : {"p0", "p1", "p2"}) notebook.addTab(new QWidget, caption);
    notebook.resize(300, 200);
    QStringList clicks;
    QObject::connect(&notebook, &TTabbedNotebook::Click,
                     [&] { clicks.append(notebook.ActivePage()); });
    notebook.setCurrentIndex(1);  // hidden: no user could have clicked
    notebook.show();
    // Lets queued events run first, so that a Click delivered late would be caught by the check
    // below.
    QCoreApplication::processEvents();
    ASSERT_TRUE(clicks.isEmpty());

    korvelin::toolkit::TTabRows* bar = notebook.Tabs();
    const auto clickTab = [&](int index) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->RowTabRect(index).center());
        QCoreApplication::processEvents();
    };
    clickTab(2);
    clickTab(2);
    clickTab(0);
    // The last click opened p0, so the keyboard moves on to p1 and must run Click as well.
    QTest::keyClick(&notebook, Qt::Key_Tab, Qt::ControlModifier);  // the next page, by keyboard
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, QStringList({"p2", "p2", "p0", "p1"}));
}

// Starting from "1", the seven values change the text four times: to 2, to 1 for 0, to 8 for 12,
// and to 5. The second 2, the -300 and the 8 leave the text as it was and must not run Change.
TEST(TFrmOptionsSpinEdit, SetValueShowsTheValueWithinItsBounds) {
    struct Case {
        int value;
        const char* shown;
    };
    TSpinEdit spin(1, 8, nullptr);
    int changes = 0;
    QObject::connect(&spin, &TSpinEdit::Change, [&] { ++changes; });
    int expectedChanges = 0;
    QString shown = spin.Text();
    for (const Case& c : {Case{2, "2"}, Case{2, "2"}, Case{0, "1"}, Case{-300, "1"}, Case{12, "8"},
                          Case{8, "8"}, Case{5, "5"}}) {
        SCOPED_TRACE(c.value);
        spin.SetValue(c.value);
        if (shown != c.shown) ++expectedChanges;
        shown = c.shown;
        EXPECT_EQ(spin.Text(), c.shown);
        EXPECT_EQ(spin.Value(), QString(c.shown).toInt());
        EXPECT_EQ(changes, expectedChanges);  // only a change of the text runs Change
    }
}

// The event is sent by hand so that its accepted flag can be read afterwards. Key events start out
// accepted, so false means the edit passed it on, and a parent dialog can then use Enter for its
// default button.
TEST(TFrmOptionsSpinEdit, EnterIsLeftToTheDialog) {
    TSpinEdit spin(1, 8, nullptr);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(&spin, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(spin.Text(), "1");
}

// A QPlainTextEdit document has one block even when empty, so its block count can't tell no lines
// from one empty line. The memo must keep the two apart: Count is 0 after Clear, yet an empty
// first line counts.
TEST(TFrmOptionsMemo, KeepsWholeLinesAnEmptyFirstOneIncluded) {
    TMemo memo(nullptr);
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    memo.AddLine("");
    memo.AddLine("\tA := B");
    memo.AddLine("");
    EXPECT_EQ(memo.Count(), 3);
    EXPECT_EQ(memo.Lines(), QStringList({"", "\tA := B", ""}));
    memo.Clear();
    EXPECT_EQ(memo.Count(), 0);
    EXPECT_EQ(memo.Lines(), QStringList());
    // After Clear the next line must become the first one, without an empty line before it.
    memo.AddLine("x");
    EXPECT_EQ(memo.Lines(), QStringList{"x"});
}
