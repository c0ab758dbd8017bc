// Selecting whole lines with the mouse and copying them, as shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include "BigText.h"
#include "BigTextTesting.h"

namespace korvelin {
namespace {

using testing::ShowView;

// Each test gets a fresh, shown view with four lines, one of them empty, and a cleared clipboard,
// so any text found there was copied by the test itself.
class TBigTextCopy : public ::testing::Test {
protected:
    void SetUp() override {
        ShowView(view);
        // The lone byte E9 isn't valid UTF-8, so the line reads as Windows-1252 and the copies
        // below are expected to contain é.
        for (const char* line : {"x := a & b;", "caf\xe9", "", "  end."}) view.AddLine(line, false);
        view.RecalcRange();
        QApplication::clipboard()->clear();
    }
    // Aims at the middle of a row, so rounding at row borders can't pick a neighbour. Rows past
    // the last line are allowed.
    QPoint RowPoint(int row) const { return {10, row * view.LineHeight() + view.LineHeight() / 2}; }
    TBigText view;
};

TEST_F(TBigTextCopy, MouseSelectsLinesAndCtrlCCopiesThem) {
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, RowPoint(2));
    // A move has no button of its own; the held left button in the buttons state is what marks it
    // as a drag.
    QMouseEvent drag(QEvent::MouseMove, RowPoint(0), view.viewport()->mapToGlobal(RowPoint(0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drag);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, RowPoint(0));
    // Dragged upwards from row 2 to row 0, yet first and last come out in ascending order.
    EXPECT_EQ(view.SelectionFirst(), 0);
    EXPECT_EQ(view.SelectionLast(), 2);
    EXPECT_TRUE(view.hasFocus());
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // Every line ends with a newline, the empty one included, hence two at the end.
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("x := a & b;\ncafé\n\n"));

    // Shift+click extends from the anchor; a click below the lines selects nothing.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, RowPoint(3));
    // The anchor is still row 2, where the first press was, not the row where the drag ended.
    EXPECT_EQ(view.SelectionFirst(), 2);
    EXPECT_EQ(view.SelectionLast(), 3);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(6));
    EXPECT_FALSE(view.HasSelection());
}

TEST_F(TBigTextCopy, ContextMenuOffersCopyAndCopyAll) {
    view.SelectLines(3, 3);
    QStringList offered;
    // Queued before the event is sent, so that it runs while the menu is open; the checks after
    // sendEvent need its results.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) offered.append(action->text());
        menu->actions().at(1)->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, RowPoint(1), view.viewport()->mapToGlobal(RowPoint(1)));
    QApplication::sendEvent(view.viewport(), &event);
    EXPECT_EQ(offered, (QStringList{"Copy", "Copy All"}));
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("x := a & b;\ncafé\n\n  end.\n"));
    view.Clear();
    EXPECT_FALSE(view.HasSelection());
}

}  // namespace
}  // namespace korvelin

namespace korvelin {
namespace {

// The focused view shows a ring in the highlight colour around its lines.
TEST(TBigTextFocus, OnlyTheFocusedViewShowsTheRing) {
    QWidget window;
    auto* first = new TBigText(&window);
    auto* second = new TBigText(&window);
    first->setGeometry(0, 0, 200, 100);
    second->setGeometry(0, 100, 200, 100);
    window.resize(200, 200);
    window.show();
    window.activateWindow();
    // Keyboard focus takes effect only in an active window, and the expected colour comes from the
    // active palette group.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto ringPixel = [](TBigText* view) {
        // Lets pending focus and paint events through before the picture is taken.
        QCoreApplication::processEvents();
        const QPoint corner = view->viewport()->geometry().topLeft() - QPoint(1, 1);
        // One pixel left of the viewport and 19 below its top, so on the frame, clear of the
        // corner.
        return view->grab().toImage().pixelColor(corner.x(), corner.y() + 20);
    };
    const QColor highlight = first->palette().color(QPalette::Active, QPalette::Highlight);
    first->setFocus();
    EXPECT_EQ(ringPixel(first), highlight);
    EXPECT_NE(ringPixel(second), highlight);
    second->setFocus();
    EXPECT_NE(ringPixel(first), highlight);
    EXPECT_EQ(ringPixel(second), highlight);
}

}  // namespace
}  // namespace korvelin
