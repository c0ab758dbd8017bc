// LoadFromFile: lines, tabs, limits, failures, the cursor.
#include <gtest/gtest.h>

#include <QEvent>
#include <QScrollBar>

#include "BigText.h"
#include "BigTextTesting.h"
#include "errors.h"

namespace korvelin {
namespace {

using testing::AddNumberedLines;
using testing::Lines;
using testing::ScratchFolder;
using testing::ShowView;

using LineList = std::vector<std::string>;

// Records the view's cursor at every change: its shape, or -1 when unset.
// The view must be a child: a window keeps a cursor once set.
class CursorRecorder : public QObject {
public:
    // The widget is watched, not owned. Recorders are created just before the load, so earlier
    // cursor changes aren't recorded.
    explicit CursorRecorder(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    std::vector<int> changes;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::CursorChange) {
            // cursor() on a child without its own cursor returns the inherited one, so the
            // attribute is what tells an unset cursor from a set one.
            const int now = widget_->testAttribute(Qt::WA_SetCursor) ? widget_->cursor().shape() : -1;
            // Repeated events with the same state are folded into one entry, so tests compare the
            // sequence of states and not the number of events.
            if (changes.empty() || changes.back() != now) changes.push_back(now);
        }
        // Returning false passes the event on, so the view still handles it.
        return false;
    }

private:
    QWidget* widget_;
};

// Expected after failed loads as well: the cursor has to be reset when an exception leaves
// LoadFromFile.
const std::vector<int> kWaitThenDefault = {Qt::WaitCursor, -1};

TEST(TBigText, LoadFromFileLines) {
    // A tab at position p, up to 8, becomes 8 - p blanks: 7 at position 1, 5 at position 3 and
    // none at position 8. CR LF, LF and a lone CR each end a line, and an ending at the end of the
    // file adds no empty line. A NUL drops the rest of its line only, while Ctrl-Z ends the whole
    // file. An overlong line is cut, not continued on the next.
    const struct {
        const char* name;
        std::string content;
        LineList lines;
    } cases[] = {
        {"empty file", "", {}},
        {"CR LF", "program p;\r\nbegin\r\nend.\r\n", {"program p;", "begin", "end."}},
        {"LF only", "program p;\nbegin\nend.\n", {"program p;", "begin", "end."}},
        {"lone CR", "program p;\rbegin\rend.", {"program p;", "begin", "end."}},
        {"tab at position 1", "\tx\r\n", {"       x"}},
        {"tab at position 3", "ab\tc\r\n", {"ab     c"}},
        {"tab at position 8", "abcdefg\tx\r\n", {"abcdefgx"}},
        {"300 characters", std::string(300, 'a') + "\r\nnext\r\n", {std::string(300, 'a'), "next"}},
        {"longer than a line is kept", std::string(TBigText::kMaxLineLength + 1, 'a') + "\r\nnext\r\n",
         {std::string(TBigText::kMaxLineLength, 'a'), "next"}},
        {"NUL", std::string("ab\0cd\r\nef", 9), {"ab", "ef"}},
        {"tab after a NUL", std::string("a\0\tb", 4), {"a"}},
        {"Ctrl-Z", "one\r\n\x1atwo\r\n", {"one"}},
    };
    ScratchFolder folder;
    // One view serves all cases, so each load also has to clear what the former one left behind.
    TBigText view;
    ShowView(view);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddNumberedLines(view, 0, 3);  // replaced by the load
        view.LoadFromFile(folder.Write("case.pas", c.content));
        EXPECT_EQ(Lines(view), c.lines);
        for (std::int32_t i = 0; i < view.Count(); ++i) {
            EXPECT_EQ(view.LineAttributes(i).ForeColor, clWindowText);
            EXPECT_EQ(view.LineAttributes(i).BackColor, clWindow);
            EXPECT_EQ(view.LineAttributes(i).Alignment, 0);
            EXPECT_EQ(view.LineAttributes(i).Style, 0);
        }
        // The load updates the range itself; no RecalcRange is called here.
        EXPECT_EQ(view.VertRange(), std::max(0, view.Count() - view.VisibleLines()));
    }
}

TEST(TBigText, LoadingAnEmptyFileLeavesABarThatMovesNothing) {
    ScratchFolder folder;
    TBigText view;
    ShowView(view);
    view.LoadFromFile(folder.Write("empty.pas", ""));
    EXPECT_EQ(view.Count(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 1);
    // The bar can reach 1 although there is nothing to scroll, so the position has to be clamped
    // to the range of 0.
    view.HandleScroll(1, 1, 0);
    EXPECT_EQ(view.VertPos(), 0);
}

TEST(TBigText, LoadFromFileUsesTheWholeName) {
    ScratchFolder folder;
    const std::string name = std::string(100, 'L') + ".pas";
    const std::string full = folder.Write(name, "the right file\n");
    ASSERT_GT(full.size(), 79u);
    // Writes a second file whose full path is the first 79 characters of the right one. With a
    // folder path of 30 characters its name has 79 - 30 - 1 = 48 letters. The folder path must be
    // shorter than 78 characters for this to leave a name.
    folder.Write(full.substr(folder.Path().string().size() + 1, 79 - folder.Path().string().size() - 1), "cut\n");
    TBigText view;
    view.LoadFromFile(full);
    EXPECT_EQ(Lines(view), LineList{"the right file"});
}

TEST(TBigText, LoadShowsTheWaitCursorAndResetsIt) {
    ScratchFolder folder;
    QWidget window;
    // The parent window deletes the view, so the test must not.
    auto* view = new TBigText(&window);
    CursorRecorder cursor(view);
    view->LoadFromFile(folder.Write("a.pas", "a\nb\n"));
    EXPECT_EQ(cursor.changes, kWaitThenDefault);
    EXPECT_EQ(view->Count(), 2);
}

TEST(TBigText, LoadOfAMissingFileRaisesAndLeavesTheViewEmpty) {
    ScratchFolder folder;
    const std::string missing = (folder.Path() / "missing.pas").string();
    QWidget window;
    auto* child = new TBigText(&window);
    TBigText& view = *child;
    ShowView(window);
    AddNumberedLines(view, 0, 40);
    view.RecalcRange();
    // Scrolled away from the top, so the check for position 0 below shows that the failed load
    // reset it.
    view.ScrollTo(0, 10);
    CursorRecorder cursor(&view);
    try {
        view.LoadFromFile(missing);
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing + ": No such file or directory");
    }
    // The 40 old lines are gone although nothing was read: a failed load does not bring the former
    // text back.
    EXPECT_EQ(view.Count(), 0);
    EXPECT_EQ(view.VertPos(), 0);
    EXPECT_EQ(view.VertRange(), 0);
    EXPECT_EQ(cursor.changes, kWaitThenDefault);
}

// On Linux a directory can be opened for reading and fails only when read, so a successful open
// proves little. The error must still be reported as a failed open, with the reason in the
// message.
TEST(TBigText, LoadOfADirectoryRaises) {
    ScratchFolder folder;
    TBigText view;
    try {
        view.LoadFromFile(folder.Path().string());
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + folder.Path().string() + ": Is a directory");
    }
}

TEST(TBigText, LoadStoppedByTheLineLimitKeepsTheLinesRead) {
    ScratchFolder folder;
    QWidget window;
    auto* child = new TBigText(&window);
    TBigText& view = *child;
    // Five lines give a range above 0 only if fewer than five fit. A tall view would reduce the
    // last check to comparing 0 with 0.
    view.resize(320, 60);
    ShowView(window);
    view.SetMaxLines(5);
    // With nothing to purge, the sixth line raises instead of pushing out the first, and the five
    // lines already read stay.
    view.SetPurgeLines(0);
    CursorRecorder cursor(&view);
    std::string content;
    for (int i = 0; i < 9; ++i) content += "line " + std::to_string(i) + "\n";
    try {
        view.LoadFromFile(folder.Write("long.pas", content));
        FAIL() << "no exception";
    } catch (const ERangeError& e) {
        EXPECT_STREQ(e.what(), "Maximum line count at line 5");
    }
    EXPECT_EQ(Lines(view), (LineList{"line 0", "line 1", "line 2", "line 3", "line 4"}));
    EXPECT_EQ(cursor.changes, kWaitThenDefault);
    // The bars reach the lines that stayed.
    EXPECT_EQ(view.VertRange(), std::max(0, 5 - view.VisibleLines()));
}

}  // namespace
}  // namespace korvelin
