// The scroll key table: each row, and which modifiers let it act.
#include <gtest/gtest.h>

#include "BigText.h"
#include "BigTextTesting.h"

namespace korvelin {
namespace {

using testing::AddNumberedLines;
using testing::ShowView;

// Sends key clicks to a view of 1000 wide lines and compares the scroll position or the selection
// with a table. The fixture shows, fills and recalculates the view before each test, so the
// expected values can be worked out from the real window size. Scroll rows start afresh from the
// same column and line, while the selection rows build on one another. The last test checks that
// keys at either end leave the position within its range.
constexpr std::int32_t kStartColumn = 40;
// Must lie at least one window away from both ends of the text, or the page rows would be clamped
// and miss their expected values.
constexpr std::int32_t kStartLine = 100;
constexpr std::size_t kLineWidth = 255;

// Holds a fresh view for each test, so neither selection nor scroll position carries over from one
// test to the next.
class TBigTextKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ShowView(view);
        AddNumberedLines(view, 0, 1000, kLineWidth);
        view.RecalcRange();
        // Ctrl+Right and End need room to the right of the start column. A failed assertion in
        // SetUp keeps the test body from running, so a window that is too wide shows up here and
        // not as a row of wrong positions.
        ASSERT_GT(view.HorzRange(), kStartColumn + view.VisibleColumns());
    }
    TBigText view;
};

TEST_F(TBigTextKeys, EachRowOfTheTable) {
    // Ctrl with Left or Right moves by half a window, rounded down: 71 visible columns give 35, so
    // from column 40 the view goes to 5 or 75.
    const std::int32_t halfColumns = view.VisibleColumns() / 2;
    const std::int32_t lines = view.VisibleLines();
    // The ranges are the largest scroll positions, not the last column or line of the text: with
    // 1000 lines and 20 of them visible, F4 stops at 980.
    const std::int32_t lastColumn = view.HorzRange();
    const std::int32_t lastLine = view.VertRange();
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::int32_t horzPos;
        std::int32_t vertPos;
    } cases[] = {
        {"Left", Qt::Key_Left, none, kStartColumn - 1, kStartLine},
        {"Right", Qt::Key_Right, none, kStartColumn + 1, kStartLine},
        {"Ctrl+Left", Qt::Key_Left, ctrl, kStartColumn - halfColumns, kStartLine},
        {"Ctrl+Right", Qt::Key_Right, ctrl, kStartColumn + halfColumns, kStartLine},
        {"Home", Qt::Key_Home, none, 0, kStartLine},
        {"End", Qt::Key_End, none, lastColumn, kStartLine},
        {"Up", Qt::Key_Up, none, kStartColumn, kStartLine - 1},
        {"Down", Qt::Key_Down, none, kStartColumn, kStartLine + 1},
        {"Page Up", Qt::Key_PageUp, none, kStartColumn, kStartLine - lines},
        {"Page Down", Qt::Key_PageDown, none, kStartColumn, kStartLine + lines},
        {"F1", Qt::Key_F1, none, kStartColumn, kStartLine + lines},
        {"F2", Qt::Key_F2, none, kStartColumn, kStartLine - lines},
        {"F3", Qt::Key_F3, none, kStartColumn, 0},
        {"F4", Qt::Key_F4, none, kStartColumn, lastLine},
        {"Ctrl+Home", Qt::Key_Home, ctrl, kStartColumn, 0},
        {"Ctrl+End", Qt::Key_End, ctrl, kStartColumn, lastLine},
        // Not Ctrl alone: the rows without the Ctrl flag act.
        {"Ctrl+Shift+Left", Qt::Key_Left, ctrlShift, kStartColumn - 1, kStartLine},
        {"Ctrl+Shift+Home", Qt::Key_Home, ctrlShift, 0, kStartLine},
        {"Ctrl+Alt+End", Qt::Key_End, Qt::ControlModifier | Qt::AltModifier, lastColumn, kStartLine},
        {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier, kStartColumn + 1, kStartLine},
        {"Alt+F3", Qt::Key_F3, Qt::AltModifier, kStartColumn, 0},
        // Ctrl alone finds no row for these keys.
        {"Ctrl+Up", Qt::Key_Up, ctrl, kStartColumn, kStartLine},
        {"Ctrl+Page Down", Qt::Key_PageDown, ctrl, kStartColumn, kStartLine},
        {"Ctrl+F1", Qt::Key_F1, ctrl, kStartColumn, kStartLine},
        {"A", Qt::Key_A, none, kStartColumn, kStartLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Going back to the start before each key keeps the rows independent, so they can be
        // reordered or extended freely.
        view.ScrollTo(kStartColumn, kStartLine);
        QTest::keyClick(&view, c.key, c.modifiers);
        EXPECT_EQ(view.HorzPos(), c.horzPos);
        EXPECT_EQ(view.VertPos(), c.vertPos);
    }
}

// Shift with Up, Down, Page Up and Page Down selects lines instead; the view
// follows the caret line.
TEST_F(TBigTextKeys, ShiftArrowsSelectWholeLines) {
    const std::int32_t lines = view.VisibleLines();
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::int32_t first;
        std::int32_t last;
    } cases[] = {
        {"Shift+Down starts at the first line in view", Qt::Key_Down, Qt::ShiftModifier, kStartLine, kStartLine},
        {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier, kStartLine, kStartLine + 1},
        {"Shift+Page Down", Qt::Key_PageDown, Qt::ShiftModifier, kStartLine, kStartLine + 1 + lines},
        {"Shift+Page Up", Qt::Key_PageUp, Qt::ShiftModifier, kStartLine, kStartLine + 1},
        {"Shift+Up", Qt::Key_Up, Qt::ShiftModifier, kStartLine, kStartLine},
        {"Shift+Up past the anchor", Qt::Key_Up, Qt::ShiftModifier, kStartLine - 1, kStartLine},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, 0, view.Count() - 1},
    };
    // Done once, before the loop: each row starts from the selection the row before it left, so
    // their order matters. With 20 visible lines the caret goes 100, 101, 121, 101, 100, 99 while
    // the anchor stays at 100, which makes the selection 99 to 100 before Ctrl+A.
    view.ScrollTo(0, kStartLine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(&view, c.key, c.modifiers);
        EXPECT_EQ(view.SelectionFirst(), c.first);
        EXPECT_EQ(view.SelectionLast(), c.last);
    }
    // The caret line after Shift+Page Down lay below the window: the view followed it.
    EXPECT_EQ(view.VertPos(), kStartLine - 1);
}

TEST_F(TBigTextKeys, KeysStopAtTheEnds) {
    // Left, Up and a page up at the origin must leave both positions at 0, not below it.
    view.ScrollTo(0, 0);
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_EQ(view.HorzPos(), 0);
    EXPECT_EQ(view.VertPos(), 0);
    // F4 reaches the last position first; a further page or line down must then change nothing.
    QTest::keyClick(&view, Qt::Key_F4);
    QTest::keyClick(&view, Qt::Key_F1);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.VertPos(), view.VertRange());
}

}  // namespace
}  // namespace korvelin
