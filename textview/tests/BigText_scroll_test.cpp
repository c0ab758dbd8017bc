// Sideways: the range the longest line gives, End, the wheels, cut lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QScrollBar>
#include <QWheelEvent>

#include "BigText.h"
#include "BigTextTesting.h"

namespace korvelin {
namespace {

using testing::ShowView;

// Every test starts from an empty view that is already on screen, because the column and line
// counts come from the viewport's size.
class TBigTextSideways : public ::testing::Test {
protected:
    void SetUp() override {
        // The bars come before ShowView, so the space they take is already gone from the viewport
        // when a test reads VisibleColumns.
        view.SetScrollBars(ssBoth);
        ShowView(view);
    }
    void Wheel(QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(10, 10);
        // The pixel delta is left empty, so the angle alone says how far to scroll; 120 units make
        // one notch.
        QWheelEvent event(at, view.viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &event);
    }
    TBigText view;
};

// The range is the number of columns by which the longest line outgrows the view, wherever that
// line stands: widths 5, columns + 1 and 2 give 1.
TEST_F(TBigTextSideways, TheRangeReachesTheEndOfTheLongestLine) {
    const std::int32_t columns = view.VisibleColumns();
    const struct {
        std::vector<std::size_t> widths;
        std::int32_t range;
    } cases[] = {
        {{}, 0},
        {{3, 10}, 0},
        {{std::size_t(columns)}, 0},
        {{5, std::size_t(columns) + 1, 2}, 1},
        {{std::size_t(columns) + 700, 4}, 700},
        {{20000}, TBigText::kMaxLineLength + 1 - columns},  // cut, with its mark
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        view.Clear();
        for (std::size_t width : c.widths) view.AddLine(std::string(width, 'x'), false);
        view.RecalcRange();
        EXPECT_EQ(view.HorzRange(), c.range);
        // The bar keeps a maximum of 1 where the range is 0, so the first three cases expect 1
        // here.
        EXPECT_EQ(view.horizontalScrollBar()->maximum(), std::max(c.range, 1));
    }
}

// Without a selection, End goes by the longest line in view; with one, by the caret line, even
// when that line is out of view.
TEST_F(TBigTextSideways, EndGoesToTheEndOfTheCurrentLinesText) {
    const std::int32_t columns = view.VisibleColumns();
    view.AddLine(std::string(columns + 500, 'a'), false);  // the longest, out of view below
    for (int i = 0; i < 200; ++i) view.AddLine(i == 120 ? std::string(columns + 30, 'b') : "short", false);
    view.RecalcRange();
    const struct {
        const char* name;
        std::int32_t top;
        std::int32_t caret;  // -1: no selection
        std::int32_t horzPos;
    } cases[] = {
        {"the longest line in view", 110, -1, 30},
        {"short lines only", 150, -1, 0},
        {"the caret line", 110, 111, 0},
        {"the caret line, long", 0, 0, 500},
        {"a UTF-8 line counts its characters", 0, 201, 0},
    };
    view.AddLine(std::string(columns, 'u') + "\xC3\xA4\xC3\xA4", false);  // two characters, four bytes
    view.RecalcRange();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.caret < 0) {
            view.ClearSelection();
        } else {
            view.SelectLines(c.caret, c.caret);
        }
        // Starting at column 7 makes End move in every case: left to 0 or 2, or right to 30 or
        // 500. It follows SelectLines so that the selection can't change the starting position.
        view.ScrollTo(7, c.top);
        QTest::keyClick(&view, Qt::Key_End);
        EXPECT_EQ(view.HorzPos(), c.caret == 201 ? 2 : c.horzPos);
        EXPECT_EQ(view.VertPos(), c.top);
    }
}

TEST_F(TBigTextSideways, ShiftWheelAndTiltScrollSideways) {
    // The lines are 100 columns wider than the view, so column 50 leaves room for a step either
    // way.
    testing::AddNumberedLines(view, 0, 300, view.VisibleColumns() + 100);
    view.RecalcRange();
    const int step = QApplication::wheelScrollLines();
    const struct {
        const char* name;
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        std::int32_t horzPos;
        std::int32_t vertPos;
    } cases[] = {
        {"wheel down", {0, -120}, Qt::NoModifier, 50, 100 + step},
        {"wheel up", {0, 120}, Qt::NoModifier, 50, 100 - step},
        {"Shift+wheel down", {0, -120}, Qt::ShiftModifier, 50 + step, 100},
        {"Shift+wheel up", {0, 120}, Qt::ShiftModifier, 50 - step, 100},
        {"tilt right", {-120, 0}, Qt::NoModifier, 50 + step, 100},
        {"tilt left", {120, 0}, Qt::NoModifier, 50 - step, 100},
        {"half a notch waits", {0, -60}, Qt::NoModifier, 50, 100},
    };
    // The half notch has to stay last in the table: its 60 units are still pending when the loop
    // ends, and the event after the loop completes them to 120.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.ScrollTo(50, 100);
        Wheel(c.angle, c.modifiers);
        EXPECT_EQ(view.HorzPos(), c.horzPos);
        EXPECT_EQ(view.VertPos(), c.vertPos);
    }
    Wheel({0, -60});  // the other half of the notch
    EXPECT_EQ(view.VertPos(), 100 + step);
}

TEST_F(TBigTextSideways, ACutLineShowsItsMark) {
    QPalette colors = view.palette();
    // A green highlight makes the mark easy to tell from black text on white.
    colors.setColor(QPalette::Highlight, QColor(0, 200, 0));
    view.setPalette(colors);
    // Columns are CharWidth apart in a font whose characters are all as wide.
    view.SetFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view.AddLine(std::string(TBigText::kMaxLineLength + 10, 'x'), false);
    // This line is exactly as long as the limit, so nothing is cut and no mark may appear.
    view.AddLine(std::string(TBigText::kMaxLineLength, 'y'), false);
    view.RecalcRange();
    view.ScrollTo(view.HorzRange(), 0);
    const QImage image = view.viewport()->grab().toImage();
    // Looks for a clearly green pixel in one line's band. Black, white and grey fail because their
    // channels are equal, while a green blended with the background can still pass.
    const auto greenIn = [&](int row) {
        for (int x = 0; x < image.width(); ++x)
            for (int y = row * view.LineHeight(); y < (row + 1) * view.LineHeight(); ++y)
                if (const QColor c = image.pixelColor(x, y); c.green() > c.red() + 60 && c.green() > c.blue() + 60)
                    return true;
        return false;
    };
    EXPECT_TRUE(greenIn(0));
    EXPECT_FALSE(greenIn(1));
}

}  // namespace
}  // namespace korvelin
