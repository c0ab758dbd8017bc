// The gutter, marked lines, finding text and the signal that pairs views.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "BigText.h"
#include "BigTextTesting.h"

namespace korvelin {
namespace {

using testing::AddNumberedLines;
using testing::ShowView;

// Measures how far the gutter pushes the viewport to the right, and checks jumps between marked
// runs, text search and the signal sent on a vertical move. Tests that read geometry or positions
// show the view first, fill it with Show false and then call RecalcRange, since such lines leave
// the ranges alone. The run and search tests need no window.
TEST(TBigTextGutter, NumbersAndMarksTakeRoomLeftOfTheText) {
    TBigText view;
    ShowView(view);
    const int left = view.viewport()->geometry().left();
    AddNumberedLines(view, 0, 20);
    view.RecalcRange();
    view.SetShowMarks(true);
    const int withMarks = view.viewport()->geometry().left();
    EXPECT_GT(withMarks, left);
    view.SetLineNumbers(true);
    const int withNumbers = view.viewport()->geometry().left();
    EXPECT_GE(withNumbers - withMarks, 3 * view.CharWidth());
    // More digits, a wider gutter.
    AddNumberedLines(view, 20, 99980);
    // Growing from 20 to 100000 lines widens the gutter by exactly three characters.
    view.RecalcRange();
    EXPECT_EQ(view.viewport()->geometry().left() - withNumbers, 3 * view.CharWidth());
    view.SetLineNumbers(false);
    view.SetShowMarks(false);
    EXPECT_EQ(view.viewport()->geometry().left(), left);
}

TEST(TBigTextGutter, ARunOfMarkedLinesIsOneChange) {
    TBigText view;
    AddNumberedLines(view, 0, 20);
    for (int i : {0, 1, 5, 6, 7, 12, 19}) view.SetLineMarked(i, true);
    // The marks form runs starting at 0, 5, 12 and 19. Forward gives the nearest start above from,
    // backward the nearest below it: 6 gives 12 going on, and 7 gives 5 going back, the start of
    // its own run. The search doesn't wrap.
    const struct {
        std::int32_t from;
        bool forward;
        std::int32_t found;
    } cases[] = {
        {-1, true, 0},  {0, true, 5},   {1, true, 5},    {3, true, 5},   {5, true, 12},  {6, true, 12},
        {12, true, 19}, {19, true, -1},  {19, false, 12}, {12, false, 5}, {7, false, 5},
        {5, false, 0},  {1, false, 0},   {0, false, -1}, {20, false, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.forward ? " on" : " back"));
        EXPECT_EQ(view.NextMarkedRun(c.from, c.forward), c.found);
    }
    view.SetLineMarked(19, false);
    EXPECT_FALSE(view.LineMarked(19));
    EXPECT_EQ(view.NextMarkedRun(12, true), -1);
}

TEST(TBigTextGutter, FindTextWrapsAndIgnoresLetterCase) {
    TBigText view;
    // The literal is split because the e would otherwise be read as a further hex digit of the
    // escape.
    for (const char* line : {"program Demo;", "begin", "  WriteLn('Gr\xC3\xBC\xC3\x9F" "e');", "  writeln(x);", "end."})
        view.AddLine(line, false);
    // The search includes the line it starts from: from 3 finds 3, while from 4 wraps round to 2.
    const struct {
        QString text;
        std::int32_t from;
        std::int32_t found;
    } cases[] = {
        {QStringLiteral("writeln"), 0, 2},
        {QStringLiteral("writeln"), 3, 3},
        {QStringLiteral("writeln"), 4, 2},
        {QStringLiteral("DEMO"), 1, 0},
        {QStringLiteral("GR\u00DC"), 0, 2},
        {QStringLiteral("absent"), 0, -1},
        {QString(), 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(view.FindText(c.text, c.from), c.found);
    }
}

TEST(TBigTextGutter, ShowLineSelectsItInViewAndReportsTheMove) {
    TBigText view;
    ShowView(view);
    AddNumberedLines(view, 0, 1000);
    view.RecalcRange();
    // Spied on after RecalcRange, so that only moves made by ShowLine count.
    QSignalSpy moved(&view, &TBigText::VertPosChanged);
    view.ShowLine(500);
    EXPECT_EQ(view.SelectionFirst(), 500);
    EXPECT_EQ(view.SelectionLast(), 500);
    // A line out of view lands a third of the window down: with 30 visible lines, 500 gives
    // position 490.
    EXPECT_EQ(view.VertPos(), 500 - view.VisibleLines() / 3);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.front().front().value<std::int32_t>(), view.VertPos());
    view.ShowLine(501);  // in view already: nothing moves
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(view.CurrentLine(), 501);
}

}  // namespace
}  // namespace korvelin
