// The view's initial state, its font, its stores and its scroll bars.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QScrollBar>

#include "BigText.h"
#include "BigTextTesting.h"

namespace korvelin {
namespace {

using testing::AddNumberedLines;
using testing::OpenBigText;
using testing::ShowView;

// The view is never shown here, so the positions and ranges are those from before any layout.
TEST(TBigText, NewViewProperties) {
    TBigText view;
    EXPECT_EQ(view.Count(), 0);
    EXPECT_EQ(view.MaxLines(), 0);
    EXPECT_EQ(view.PurgeLines(), 200);
    EXPECT_EQ(view.ForeColor(), clBlack);
    EXPECT_EQ(view.BackColor(), clWhite);
    EXPECT_FALSE(view.FillBack());
    EXPECT_EQ(view.ScrollBars(), ssVertical);
    EXPECT_EQ(view.Color(), clWindow);
    EXPECT_FALSE(view.ParentColor());
    // QFont::family returns the requested name, not the matched one, so this holds on a machine
    // without Courier.
    EXPECT_EQ(view.Font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(view.width(), 320);
    EXPECT_EQ(view.height(), 200);
    EXPECT_EQ(view.HorzPos(), 0);
    EXPECT_EQ(view.VertPos(), 0);
    EXPECT_EQ(view.HorzRange(), 0);
    EXPECT_EQ(view.VertRange(), 0);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
    // The sizes are worked out from the view's own font, so the test doesn't depend on which font
    // the system puts in its place.
    const QFontMetrics metrics(view.Font());
    EXPECT_EQ(view.CharWidth(), metrics.averageCharWidth());
    EXPECT_EQ(view.LineHeight(), metrics.height() + metrics.leading());
}

// Until the view is shown it has no visible lines, and neither RecalcRange nor an added line may
// give it a range or move it. The lines themselves are stored and counted at once.
TEST(TBigText, BeforeItsWindowTheRangesWait) {
    TBigText view;
    AddNumberedLines(view, 0, 100, 255);
    view.RecalcRange();
    view.AddLine("shown", true);
    EXPECT_EQ(view.Count(), 101);
    EXPECT_EQ(view.VisibleLines(), 0);
    EXPECT_EQ(view.VertRange(), 0);
    EXPECT_EQ(view.VertPos(), 0);

    // The test makes no further RecalcRange call: showing the view has to bring the ranges up to
    // date for the 101 lines already stored.
    ShowView(view);
    EXPECT_EQ(view.VisibleLines(), view.viewport()->height() / view.LineHeight());
    EXPECT_EQ(view.VisibleColumns(), view.viewport()->width() / view.CharWidth());
    EXPECT_EQ(view.VertRange(), 101 - view.VisibleLines());
    // The numbered lines are 255 columns wide and "shown" is shorter, so 255 sets the horizontal
    // range.
    EXPECT_EQ(view.HorzRange(), 255 - view.VisibleColumns());
}

TEST(TBigText, FontChangeTakesTheNewMetricsAndRecalcs) {
    TBigText view;
    ShowView(view);
    AddNumberedLines(view, 0, 100);
    view.RecalcRange();
    QFont big(QStringLiteral("Courier"));
    // Three times the old line height is large enough that the old metrics can't pass for the new
    // ones.
    big.setPixelSize(3 * view.LineHeight());
    // Nothing calls RecalcRange after this, so SetFont itself must renew the metrics, the visible
    // lines, the range and the bar's maximum.
    view.SetFont(big);
    const QFontMetrics metrics(big);
    EXPECT_EQ(view.Font().pixelSize(), big.pixelSize());
    EXPECT_EQ(view.CharWidth(), metrics.averageCharWidth());
    EXPECT_EQ(view.LineHeight(), metrics.height() + metrics.leading());
    EXPECT_EQ(view.VisibleLines(), view.viewport()->height() / view.LineHeight());
    EXPECT_EQ(view.VertRange(), 100 - view.VisibleLines());
    EXPECT_EQ(view.verticalScrollBar()->maximum(), view.VertRange());
}

// Qt normally hands a parent's font down to its children. The view has to keep its own family and
// line height although the parent's font is set after the view was created.
TEST(TBigText, ParentFontDoesNotReachTheView) {
    QWidget parent;
    TBigText* view = new TBigText(&parent);
    QFont other(QStringLiteral("DejaVu Serif"));
    other.setPixelSize(40);
    parent.setFont(other);
    EXPECT_EQ(view->Font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(view->LineHeight(), QFontMetrics(view->Font()).height() + QFontMetrics(view->Font()).leading());
}

// The painter fills a font's open attributes from the widget's font; the
// view's own font leaves none open, so an italic bold window changes nothing.
TEST(TBigText, ItalicBoldParentFontChangesNoPixel) {
    // Builds a fresh window with the given font, draws one line in it and returns the viewport's
    // pixels. Both calls use the same size and text, so the parent's font is the only difference
    // between the images.
    const auto shot = [](const QFont& parentFont) {
        QWidget parent;
        parent.setFont(parentFont);
        auto* view = new TBigText(&parent);
        view->SetScrollBars(ssNone);
        view->setGeometry(0, 0, 200, 60);
        view->AddLine("begin x := 1 end;", false);
        parent.resize(200, 60);
        ShowView(parent);
        view->RecalcRange();
        EXPECT_FALSE(view->Font().italic());
        EXPECT_EQ(view->Font().weight(), QFont::Normal);
        return view->viewport()->grab().toImage();
    };
    QFont styled(QStringLiteral("DejaVu Sans"), 14);
    styled.setItalic(true);
    styled.setBold(true);
    // The style name is a separate attribute of a font, so it is set besides italic and bold to
    // try that way in too.
    styled.setStyleName(QStringLiteral("Bold Oblique"));
    EXPECT_EQ(shot(styled), shot(QFont()));
}

// A line has an entry in each of two lists, and Count gives their common length, or -1 when the
// lengths differ. Here the lists go from 3 and 3 to 4 and 3, then to 4 and 4.
TEST(TBigText, CountIsMinusOneWhileTheStoresDiffer) {
    OpenBigText view;
    AddNumberedLines(view, 0, 3);
    EXPECT_EQ(view.Count(), 3);
    view.AttrList().Add(new TTextAttributes);
    EXPECT_EQ(view.Count(), -1);
    // A single zero character is an empty C string, so the fourth line has no text.
    view.TextList().Add(new char[1]{});
    EXPECT_EQ(view.Count(), 4);
}

TEST(TBigText, ScrollBarsStyleSetsTheBars) {
    const struct {
        TScrollStyle style;
        Qt::ScrollBarPolicy horizontal;
        Qt::ScrollBarPolicy vertical;
    } cases[] = {
        {ssNone, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff},
        {ssHorizontal, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff},
        {ssVertical, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn},
        {ssBoth, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        // Each style gets a new view, so no policy is left over from the case before.
        TBigText view;
        view.SetScrollBars(c.style);
        EXPECT_EQ(view.ScrollBars(), c.style);
        EXPECT_EQ(view.horizontalScrollBarPolicy(), c.horizontal);
        EXPECT_EQ(view.verticalScrollBarPolicy(), c.vertical);
    }
}

TEST(TBigText, BarsShowRangesAndPositions) {
    TBigText view;
    view.SetScrollBars(ssBoth);
    ShowView(view);
    AddNumberedLines(view, 0, 50, 255);
    view.RecalcRange();
    // Both numbers must lie within the ranges, or the view would stop short of them: 50 lines and
    // 255 columns leave enough beyond the viewport.
    view.ScrollTo(7, 9);
    QScrollBar* horizontal = view.horizontalScrollBar();
    QScrollBar* vertical = view.verticalScrollBar();
    EXPECT_EQ(horizontal->minimum(), 0);
    EXPECT_EQ(horizontal->maximum(), view.HorzRange());
    EXPECT_EQ(horizontal->value(), 7);
    EXPECT_EQ(vertical->minimum(), 0);
    EXPECT_EQ(vertical->maximum(), 50 - view.VisibleLines());
    EXPECT_EQ(vertical->value(), 9);
}

// The vertical range is 0 but the bar's maximum is 1, so the bar itself can move. The view must
// stay at 0 and set the bar back to 0.
TEST(TBigText, EmptyViewKeepsABarThatScrollsNothing) {
    TBigText view;
    ShowView(view);
    QScrollBar* vertical = view.verticalScrollBar();
    EXPECT_EQ(vertical->minimum(), 0);
    EXPECT_EQ(vertical->maximum(), 1);
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    vertical->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(view.VertPos(), 0);
    EXPECT_EQ(vertical->value(), 0);
}

// The steps run on from one another. With a page of 12 the positions are 1, 13, 12, 0, 0, 488, 488
// and 0; the repeated values are steps stopped at an end.
TEST(TBigText, BarActionsAndThumbScrollTheView) {
    TBigText view;
    ShowView(view);
    AddNumberedLines(view, 0, 500);
    view.RecalcRange();
    const std::int32_t page = view.VisibleLines();
    QScrollBar* bar = view.verticalScrollBar();
    const struct {
        QAbstractSlider::SliderAction action;
        std::int32_t vertPos;
    } steps[] = {
        {QAbstractSlider::SliderSingleStepAdd, 1},     {QAbstractSlider::SliderPageStepAdd, 1 + page},
        {QAbstractSlider::SliderSingleStepSub, page},  {QAbstractSlider::SliderPageStepSub, 0},
        {QAbstractSlider::SliderSingleStepSub, 0},     {QAbstractSlider::SliderToMaximum, 500 - page},
        {QAbstractSlider::SliderSingleStepAdd, 500 - page}, {QAbstractSlider::SliderToMinimum, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.action));
        bar->triggerAction(step.action);
        EXPECT_EQ(view.VertPos(), step.vertPos);
        // The bar and the view must agree after each action, including those that an end stops.
        EXPECT_EQ(bar->value(), step.vertPos);
    }
    // Tracking is on by default in Qt, so a new slider position changes the value at once, without
    // waiting for a release.
    bar->setSliderPosition(123);  // dragging the thumb tracks
    EXPECT_EQ(view.VertPos(), 123);
}

// Bar 0 moves sideways and bar 1 up and down. Codes 0 and 1 step by one, 2 and 3 by a page, 4 and
// 5 go to pos, 6 and 7 go to the start and the end, and 8 changes nothing. A pos outside the range
// stops at the nearer end: -3 gives 0.
TEST(TBigText, HandleScrollCodes) {
    TBigText view;
    view.SetScrollBars(ssBoth);
    ShowView(view);
    AddNumberedLines(view, 0, 400, 255);
    // The table below reads HorzRange when it is built, so the range has to be current by then.
    view.RecalcRange();
    const std::int32_t lines = view.VisibleLines();
    // A page sideways is half the visible columns, whereas a page down is all the visible lines.
    const std::int32_t halfColumns = view.VisibleColumns() / 2;
    const struct {
        int bar;
        int code;
        int pos;
        std::int32_t horzPos;
        std::int32_t vertPos;
    } cases[] = {
        {0, 0, 0, 39, 100},
        {0, 1, 0, 41, 100},
        {0, 2, 0, 40 - halfColumns, 100},
        {0, 3, 0, 40 + halfColumns, 100},
        {0, 4, 42, 42, 100},
        {0, 5, 43, 43, 100},
        {0, 6, 0, 0, 100},
        {0, 7, 0, view.HorzRange(), 100},
        {0, 8, 0, 40, 100},
        {0, 5, -3, 0, 100},
        {0, 5, 9999, view.HorzRange(), 100},
        {1, 0, 0, 40, 99},
        {1, 1, 0, 40, 101},
        {1, 2, 0, 40, 100 - lines},
        {1, 3, 0, 40, 100 + lines},
        {1, 4, 300, 40, 300},
        {1, 5, 301, 40, 301},
        {1, 6, 0, 40, 0},
        {1, 7, 0, 40, 400 - lines},
        {1, 8, 0, 40, 100},
        {1, 5, 70000, 40, 400 - lines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("bar " + std::to_string(c.bar) + " code " + std::to_string(c.code));
        // Each case starts again from here. The start must be at least a page from both ends, or
        // the page cases would be cut short.
        view.ScrollTo(40, 100);
        view.HandleScroll(c.bar, c.code, c.pos);
        EXPECT_EQ(view.HorzPos(), c.horzPos);
        EXPECT_EQ(view.VertPos(), c.vertPos);
    }
}

TEST(TBigText, WideWindowHasNoHorizontalRange) {
    TBigText view;
    view.SetScrollBars(ssBoth);
    ShowView(view);
    // The extra 40 pixels make up for what the frame and the bar take, so at least 255 columns
    // fit.
    view.resize(256 * view.CharWidth() + 40, 200);
    // Running the event loop lets pending resize and layout events arrive before the sizes are
    // read.
    QTest::qWait(0);
    ASSERT_GE(view.VisibleColumns(), 255);
    EXPECT_EQ(view.HorzRange(), 0);
    // A step and a jump to the end must both leave the view at 0, although the bar's maximum is 1.
    view.HandleScroll(0, 1, 0);
    view.HandleScroll(0, 7, 0);
    EXPECT_EQ(view.HorzPos(), 0);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 1);
}

// A taller viewport shrinks the range, so a view standing at its end has to move up with it. With
// 10, 20 and 40 lines visible of 30, the end is at 20, 10 and 0.
TEST(TBigText, TallerWindowLowersVertPos) {
    TBigText view;
    ShowView(view);
    AddNumberedLines(view, 0, 30);
    view.resize(320, 10 * view.LineHeight());
    QTest::qWait(0);
    // Scrolls to the end, the one position that every growth of the window makes invalid.
    view.HandleScroll(1, 7, 0);
    const std::int32_t atEnd = view.VertPos();
    ASSERT_EQ(atEnd, 30 - view.VisibleLines());

    view.resize(320, 20 * view.LineHeight());
    QTest::qWait(0);
    EXPECT_LT(view.VertPos(), atEnd);
    EXPECT_EQ(view.VertPos(), 30 - view.VisibleLines());
    EXPECT_EQ(view.verticalScrollBar()->value(), view.VertPos());

    // Now all 30 lines fit, and the range stops at 0 instead of going negative.
    view.resize(320, 40 * view.LineHeight());
    QTest::qWait(0);
    EXPECT_EQ(view.VertPos(), 0);
    EXPECT_EQ(view.VertRange(), 0);
}

// Both 65000 and 40000 are beyond a signed 16-bit number, in which 40000 would turn into -25536.
// The view and its bar must carry such positions whole.
TEST(TBigText, SixtyFiveThousandLinesScrollToTheEnd) {
    TBigText view;
    ShowView(view);
    AddNumberedLines(view, 0, 65000);
    view.RecalcRange();
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.VertRange(), 65000 - view.VisibleLines());
    EXPECT_EQ(view.VertPos(), view.VertRange());
    EXPECT_EQ(view.verticalScrollBar()->maximum(), view.VertRange());
    EXPECT_EQ(view.verticalScrollBar()->value(), view.VertRange());
    view.verticalScrollBar()->setSliderPosition(40000);
    EXPECT_EQ(view.VertPos(), 40000);
}

TEST(TBigText, MousePressTakesTheFocus) {
    QWidget window;
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    auto* view = new TBigText(&window);
    // With NoFocus, Qt doesn't focus the view on a click by itself.
    view->setFocusPolicy(Qt::NoFocus);  // so only the view's own press handling can focus it
    view->move(0, 40);
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    // A widget has the focus only while its window is active, so the test can't go on without
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus starts elsewhere, so the last check can pass only if the click moved it.
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(view->hasFocus());
}

}  // namespace
}  // namespace korvelin
