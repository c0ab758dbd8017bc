// AddLine and AddColoredLine: storing, following the end, the line limits.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <optional>

#include "BigText.h"
#include "BigTextTesting.h"
#include "errors.h"

namespace korvelin {
namespace {

using testing::AddNumberedLines;
using testing::Lines;
using testing::ShowView;

// Adds lines to a view and checks what is stored, when the ranges and scroll bars follow, and what
// the line limits do. AddColoredLine is given its colours, AddLine takes the view's current ones.
// With Show false a line is only stored and RecalcRange has to follow; with Show true the view
// goes to the last lines and column 0 by itself. When a limit is reached, an add either purges
// lines from the front or raises.
TEST(TBigText, AddColoredLineStoresTextAndRecord) {
    TBigText view;
    // The length is given so that the NUL gets into the string; the view keeps the text before it,
    // and this does not count as Cut.
    view.AddColoredLine(std::string("ab\0cd", 5), 0x0000FF, 0x00FF00, false);
    // 45 characters too many: the line is stored at kMaxLineLength, with Cut set.
    view.AddColoredLine(std::string(TBigText::kMaxLineLength + 45, 'z'), clWindowText, clWindow, false);
    view.SetForeColor(0x123456);
    view.SetBackColor(0x654321);
    view.AddLine("plain", false);
    EXPECT_EQ(Lines(view), (std::vector<std::string>{"ab", std::string(TBigText::kMaxLineLength, 'z'), "plain"}));
    EXPECT_EQ((std::vector<bool>{view.LineAttributes(0).Cut, view.LineAttributes(1).Cut, view.LineAttributes(2).Cut}),
              (std::vector<bool>{false, true, false}));
    const TTextAttributes& first = view.LineAttributes(0);
    EXPECT_EQ(first.ForeColor, 0x0000FF);
    EXPECT_EQ(first.BackColor, 0x00FF00);
    EXPECT_EQ(first.Alignment, 0);
    EXPECT_EQ(first.Style, 0);
    EXPECT_EQ(view.LineAttributes(2).ForeColor, 0x123456);
    EXPECT_EQ(view.LineAttributes(2).BackColor, 0x654321);
}

TEST(TBigText, AddLineWithoutShowLeavesRangesAlone) {
    TBigText view;
    ShowView(view);
    AddNumberedLines(view, 0, 100);
    // Without a recalc the range stays 0, yet the bar's maximum is 1, so the two can't be compared
    // directly here.
    EXPECT_EQ(view.VertRange(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 1);
    view.RecalcRange();
    EXPECT_EQ(view.VertRange(), 100 - view.VisibleLines());
}

TEST(TBigText, AddLineWithShowGoesToTheLastLinesAndColumn0) {
    // A vertPos of -1 stands for the last position, which isn't known until the view is shown and
    // recalculated.
    const struct {
        const char* name;
        std::int32_t horzPos;
        std::int32_t vertPos;
    } cases[] = {{"at the end", 0, -1}, {"at the top", 0, 0}, {"to the right", 30, -1}, {"top right", 30, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBigText view;
        view.SetScrollBars(ssBoth);
        ShowView(view);
        AddNumberedLines(view, 0, 100);
        view.RecalcRange();
        view.ScrollTo(c.horzPos, c.vertPos < 0 ? view.VertRange() : c.vertPos);
        view.AddLine("new", true);
        // One more line than before, so the last position moves down by one: with 20 visible lines
        // from 80 to 81.
        EXPECT_EQ(view.VertRange(), 101 - view.VisibleLines());
        EXPECT_EQ(view.VertPos(), view.VertRange());
        EXPECT_EQ(view.HorzPos(), 0);
        EXPECT_EQ(view.verticalScrollBar()->value(), view.VertRange());
        EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
    }
}

TEST(TBigText, AddLineWithShowWhileAllLinesFit) {
    TBigText view;
    ShowView(view);
    for (int i = 0; i < 3; ++i) view.AddLine("line", true);
    EXPECT_EQ(view.Count(), 3);
    // Fewer lines than the window holds must give 0, not a negative range.
    EXPECT_EQ(view.VertRange(), 0);
    EXPECT_EQ(view.VertPos(), 0);
}

// One add against a pair of limits. An error of nullptr means that the add succeeds; first is
// empty when no line is left to look at.
struct LimitCase {
    const char* name;
    std::uint16_t maxLines;
    std::uint16_t purgeLines;
    int held;                             // lines 0 .. held - 1 before the add
    std::int32_t count;                   // lines after the add
    std::optional<std::string> first;     // line 0 after the add
    const char* error;                    // message of the exception, if any
};

TEST(TBigText, LineLimitsAndPurging) {
    // A nonzero limit acts once that many lines are held: 100 held with 100/10 drops 10 and adds
    // one, giving 91 that begin with "10". Above 32000 held it acts even if set higher: 32001 less
    // 200 plus one is 31802. Purging 200 of 10 lines empties the view and then raises. A limit of
    // 0 switches this off.
    const LimitCase cases[] = {
        {"below the limit", 100, 10, 99, 100, "0", nullptr},
        {"101st line with 100/10", 100, 10, 100, 91, "10", nullptr},
        {"101st line with 100/0", 100, 0, 100, 100, "0", "Maximum line count at line 100"},
        {"11th line with 10/200", 10, 200, 10, 0, std::nullopt, "TBigList Index out of bounds"},
        {"32001 lines with 40000/200", 40000, 200, 32001, 31802, "200", nullptr},
        {"32000 lines with 40000/200", 40000, 200, 32000, 32001, "0", nullptr},
        {"32001 lines with 40000/0", 40000, 0, 32001, 32001, "0", "Maximum line count at line 32001"},
        // Without a limit the stores take lines as long as memory lasts.
        {"65473rd line with 0/200", 0, 200, 65472, 65473, "0", nullptr},
        {"65473rd line with 0/0", 0, 0, 65472, 65473, "0", nullptr},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBigText view;
        // Filled before the limits are set, so that purging or raising can't happen until the add
        // under test.
        AddNumberedLines(view, 0, c.held);
        view.SetMaxLines(c.maxLines);
        view.SetPurgeLines(c.purgeLines);
        std::string error;
        try {
            view.AddLine("added", false);
        } catch (const ERangeError& e) {
            error = std::string("ERangeError: ") + e.what();
        } catch (const EOutOfResources& e) {
            error = std::string("EOutOfResources: ") + e.what();
        }
        if (c.error == nullptr) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(view.LineText(c.count - 1), "added");
        } else {
            // Searching back from position 0 can match only at the start, so this picks the
            // exception class by the beginning of the message.
            const std::string kind = std::string(c.error).rfind("Out of", 0) == 0 ? "EOutOfResources: " : "ERangeError: ";
            EXPECT_EQ(error, kind + c.error);
        }
        // Checked after a failure too: a refused add with no purging leaves the count as it was.
        EXPECT_EQ(view.Count(), c.count);
        if (c.first) {
            EXPECT_EQ(view.LineText(0), *c.first);
        }
    }
}

TEST(TBigText, PurgedLinesLeaveTheRestInOrder) {
    TBigText view;
    view.SetMaxLines(20);
    view.SetPurgeLines(5);
    AddNumberedLines(view, 0, 23);
    std::vector<std::string> expected;
    for (int i = 5; i < 23; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(Lines(view), expected);
}

}  // namespace
}  // namespace korvelin
