// Typing into the spin edit of the page "Indent size".
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTest>

#include "TFrmOptions_fixture.h"

namespace {

void LeaveTheEdit(QWidget* edit) {
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &leave);
}

}  // namespace

TEST_F(TFrmOptionsTest, TypedIndentsAreStoredWhileTypingAndPulledIntoOneToEightOnLeaving) {
    struct Case {
        const char* typed;
        const char* shown;      // after typing
        int errors;             // "Range check error" messages while typing
        int working;            // number_of_indents after typing
        const char* shownLeft;  // after the edit lost the focus
        int workingLeft;
    };
    // Every typed character runs the handler: "300" stores 3, then 30, then fails.
    const Case cases[] = {
        {"12", "12", 0, 12, "8", 8},  {"300", "300", 1, 30, "8", 8}, {"-5", "-5", 1, 1, "1", 1},
        {"0", "0", 0, 0, "1", 1},     {"7", "7", 0, 7, "7", 7},      {"+", "+", 0, 1, "+", 1},
        {"1.5", "1.5", 0, 1, "1.5", 1}, {"a b!", "2", 0, 2, "2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TFrmOptions& d = Open(kShowcaseOptions);
        ClickTab("Indent size");
        Errors.clear();
        d.SpESpacesPrLevel->selectAll();
        QTest::keyClicks(d.SpESpacesPrLevel, c.typed);
        EXPECT_EQ(d.SpESpacesPrLevel->Text(), c.shown);
        EXPECT_EQ(Errors, QStringList(c.errors, "Range check error"));
        EXPECT_EQ(d.WorkingOptions.number_of_indents, c.working);
        EXPECT_EQ(d.MmoOut->Lines(), ShowcaseOutputIndentedBy(QString(c.working, ' ')));

        LeaveTheEdit(d.SpESpacesPrLevel);
        EXPECT_EQ(d.SpESpacesPrLevel->Text(), c.shownLeft);
        EXPECT_EQ(d.WorkingOptions.number_of_indents, c.workingLeft);
        EXPECT_EQ(d.MmoOut->Lines(), ShowcaseOutputIndentedBy(QString(c.workingLeft, ' ')));
        EXPECT_EQ(Errors.size(), c.errors);
        EXPECT_EQ(Current, kShowcaseOptions);
    }
}
