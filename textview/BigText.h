#pragma once
// TBigText: a scrolling view of as many single-line texts as memory holds,
// each with its own colours. It draws only the lines in view, scrolls by
// whole lines and by character columns, and takes the keyboard for
// scrolling. A gutter at its left may show line numbers and marked lines.
//
// Texts are byte strings as read from a source file; they are shown as UTF-8
// where they are valid UTF-8 and as Windows-1252 otherwise, and stored as
// given. Positions and ranges are 32-bit, so every line can be scrolled to.
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFont>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "BigList.h"
#include "LineLength.h"
#include "TextAttributes.h"

class QContextMenuEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QResizeEvent;
class QTimer;
class QWheelEvent;

namespace korvelin {

class TextFileLines;
class TBigTextGutter;

enum TScrollStyle : std::uint8_t { ssNone = 0, ssHorizontal = 1, ssVertical = 2, ssBoth = 3 };

class TBigText : public QAbstractScrollArea {
    Q_OBJECT

public:
    // A longer line keeps its first kMaxLineLength bytes and shows a "»"
    // where it is cut.
    static constexpr std::int32_t kMaxLineLength = static_cast<std::int32_t>(::korvelin::kMaxLineLength);

    // Width 320, height 200, font "Courier", no line limit, 200 lines purged,
    // black on white, vertical scroll bar.
    explicit TBigText(QWidget* parent = nullptr);
    ~TBigText() override;

    // Appends a line in the view's ForeColor and BackColor. With show the
    // view moves to the last lines and column 0 and the line is drawn at
    // once, or, when lines come faster than a screen frame, with the others
    // of that frame by one repaint at its end. Without show, ranges,
    // positions and scroll bars wait for the next recalc.
    // cut: the text given already lost its end, which the view marks.
    void AddLine(std::string_view text, bool show, bool cut = false);
    // As AddLine with the given colours. Text beyond kMaxLineLength bytes or
    // from a NUL on is not stored. At MaxLines (or above 32000 lines when MaxLines is
    // set) the oldest PurgeLines lines are dropped first, or ERangeError
    // "Maximum line count at line <n>" raised when PurgeLines is 0. When the
    // stores are full the oldest lines are dropped and the add retried;
    // EOutOfResources "Out of Memory at line <n>" when that fails too.
    void AddColoredLine(std::string_view text, TColor foreColor, TColor backColor, bool show);
    // Removes all lines and repaints.
    void Clear();
    // Replaces the lines by those of a text file: lines end at CR LF, CR or
    // LF, Ctrl-Z ends the file, tabs are expanded to columns 8, 16, ..., a
    // line keeps its first kMaxLineLength characters and is cut at a NUL. EInOutError
    // naming the file when it cannot be opened or read; the lines read so far
    // stay. The wait cursor shows on the view during the load.
    void LoadFromFile(const std::string& fileName);
    // The same for a file's text already read; progress runs after every
    // 256 lines and may throw to end the load there.
    void LoadFromText(std::string_view text, const std::function<void()>& progress = {});
    // Lines held, or -1 when the text and attribute stores differ.
    std::int32_t Count() const;

    // Recomputes the visible columns and lines and the ranges from the
    // viewport and the font, clamps the positions and updates the bars. The
    // horizontal range reaches the end of the longest line held.
    void RecalcRange();
    void UpdateScrollBars();
    // Clamps to the ranges, moves the pixels and paints the uncovered strip
    // before returning.
    void ScrollTo(std::int32_t x, std::int32_t y);
    // bar 0 horizontal, 1 vertical; codes as the window system's: 0 line up,
    // 1 line down, 2 page up, 3 page down, 4 thumb position, 5 thumb track,
    // 6 top, 7 bottom; any other code keeps the position.
    void HandleScroll(std::int32_t bar, std::int32_t code, std::int32_t pos);
    // Takes the metrics of Font, recalcs and repaints everything.
    void FontChanged(QObject* sender = nullptr);
    // Scrolls sideways so that the current line's text ends in view: the
    // caret line, or without one the longest line in view (End).
    void ScrollToLineEnd();

    // The gutter: line numbers from 1, and a bar in the highlight colour
    // beside each marked line. Both off at first; with both off there is
    // no gutter.
    bool LineNumbers() const { return lineNumbers_; }
    void SetLineNumbers(bool value);
    bool ShowMarks() const { return showMarks_; }
    void SetShowMarks(bool value);
    // Line index as for LineText.
    void SetLineMarked(std::int32_t index, bool marked);
    bool LineMarked(std::int32_t index) const { return LineAttributes(index).Marked; }
    // The first line of the next run of marked lines after the one at from
    // (forward), or of the run before from; -1 when there is none.
    std::int32_t NextMarkedRun(std::int32_t from, bool forward) const;
    // The first line from from on, wrapping round to the start, whose shown
    // text holds text, letter case aside; -1 when none does.
    std::int32_t FindText(const QString& text, std::int32_t from) const;
    // Selects the line and scrolls it into view.
    void ShowLine(std::int32_t index);
    // The caret line, or the first line in view without a selection.
    std::int32_t CurrentLine() const { return HasSelection() ? selCaret_ : vertPos_; }
    // The widest line held, in columns (bytes).
    std::int32_t LongestLine() const { return longestLine_; }

    // Published properties.
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);  // copied into the view's own font
    // Font with its characters CharWidth apart: what the lines are drawn in.
    const QFont& DrawnFont() const { return drawnFont_; }
    std::uint16_t MaxLines() const { return maxLines_; }
    void SetMaxLines(std::uint16_t value) { maxLines_ = value; }
    std::uint16_t PurgeLines() const { return purgeLines_; }
    void SetPurgeLines(std::uint16_t value) { purgeLines_ = value; }
    TColor ForeColor() const { return foreColor_; }
    void SetForeColor(TColor value) { foreColor_ = value; }
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor value) { backColor_ = value; }
    bool FillBack() const { return fillBack_; }
    void SetFillBack(bool value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    // Background wherever no line is drawn; clWindow at first.
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    // With ParentColor the background is the parent widget's.
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);

    // The view's fields, read-only.
    std::int32_t HorzRange() const { return horzRange_; }
    std::int32_t VertRange() const { return vertRange_; }
    std::int32_t HorzPos() const { return horzPos_; }
    std::int32_t VertPos() const { return vertPos_; }
    std::int32_t VisibleColumns() const { return visibleColumns_; }
    std::int32_t VisibleLines() const { return visibleLines_; }
    std::int32_t CharWidth() const { return charWidth_; }
    std::int32_t LineHeight() const { return lineHeight_; }

    // The selection: whole lines from the anchor to the caret line, both
    // included; none when the view is empty. The mouse, Shift with Up, Down,
    // Page Up and Page Down, and Ctrl+A make it; Ctrl+C and the context menu
    // copy it. Lines go to the clipboard as shown, each ended by a line feed.
    bool HasSelection() const { return selAnchor_ >= 0; }
    std::int32_t SelectionFirst() const;
    std::int32_t SelectionLast() const;
    void SelectLines(std::int32_t anchor, std::int32_t caret);
    void SelectAll();
    void ClearSelection();
    QString LinesText(std::int32_t first, std::int32_t last) const;
    void CopySelection() const;
    void CopyAll() const;

    // Line index (0 .. Count - 1) as stored; outside that the stores'
    // ERangeError or EListError.
    std::string_view LineText(std::int32_t index) const;
    const TTextAttributes& LineAttributes(std::int32_t index) const;

    QSize sizeHint() const override;

signals:
    // The first line in view moved, by the user or by code.
    void VertPosChanged(std::int32_t vertPos);

protected:
    TBigList& TextList() { return textList_; }
    TBigList& AttrList() { return attrList_; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Shift turns the wheel sideways; a tilt wheel scrolls sideways itself.
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Paints the focus cue around the viewport, outside the scrolled pixels.
    bool event(QEvent* event) override;
    // Scrolling is ScrollTo's; the bars only report what the user did.
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TBigTextGutter;

    bool HasWindow() const;
    // Adds the line; cut tells that the given text already lost its end.
    void AddLineOf(std::string_view text, TColor foreColor, TColor backColor, bool show, bool cut);
    int GutterWidth() const;
    // Makes room for the gutter as its width changes with the line count.
    void LayOutGutter();
    void PaintGutter(QPainter& painter, const QRect& dirty) const;
    // Sets the positions and the bars; with movePixels the viewport's
    // pixels follow at once, otherwise a deferred repaint shows them.
    void MoveTo(std::int32_t x, std::int32_t y, bool movePixels);
    // Shown lines that come faster than a screen frame are drawn together
    // by one repaint at the end of the frame.
    void DeferShow();
    void FlushDeferredShow();
    void ScrollBarAction(int bar, int action);
    void ApplyScrollBarPolicies();
    // Drops the oldest PurgeLines lines, then packs both stores.
    void Purge();
    // Adds the text and its record to the stores, both or neither; false
    // when a store refuses or memory runs out.
    bool StoreLine(std::string_view text, TColor foreColor, TColor backColor, bool cut);
    QColor Background() const;
    void ReleaseLines();
    // Lines handed over by LoadFromFile and LoadFromText.
    void LoadLines(TextFileLines& file, const std::function<void()>& progress);
    bool HandleSelectionKey(QKeyEvent* event);
    std::int32_t LineAt(int y) const;
    void MoveCaret(std::int32_t caret, bool keepAnchor);
    // The rectangle of a row of the viewport, in unshifted coordinates.
    QRect RowRect(std::int32_t row) const;

    QFont font_;
    QFont drawnFont_;  // font_ with its characters CharWidth apart
    std::uint16_t maxLines_ = 0;
    std::uint16_t purgeLines_ = 200;
    TColor foreColor_ = clBlack;
    TColor backColor_ = clWhite;
    bool fillBack_ = false;
    TScrollStyle scrollBars_ = ssVertical;
    std::int32_t horzRange_ = 0;
    std::int32_t vertRange_ = 0;
    std::int32_t horzPos_ = 0;
    std::int32_t vertPos_ = 0;
    std::int32_t visibleColumns_ = 0;
    std::int32_t visibleLines_ = 0;
    std::int32_t charWidth_ = 0;
    std::int32_t lineHeight_ = 0;
    TBigList textList_;
    TBigList attrList_;

    std::int32_t selAnchor_ = -1;
    std::int32_t selCaret_ = -1;

    TColor color_ = clWindow;
    bool parentColor_ = false;

    std::int32_t longestLine_ = 0;
    bool lineNumbers_ = false;
    bool showMarks_ = false;
    TBigTextGutter* gutter_ = nullptr;
    QPoint wheelRest_;  // wheel turns not yet a whole step

    QElapsedTimer lastShownAtOnce_;
    QTimer* showTimer_ = nullptr;
    bool showDeferred_ = false;
};

}  // namespace korvelin
