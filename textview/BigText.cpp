#include "BigText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "CompleteFont.h"
#include "DisplayText.h"
#include "TabExpansion.h"
#include "TextColors.h"
#include "TextFileLines.h"
#include "errors.h"

namespace korvelin {
namespace {

// With MaxLines set, a view never holds more than one line above this.
constexpr std::int32_t kLineLimitWithMaxLines = 32000;

// A screen shows no more than about 60 frames a second; a shown line that
// follows the last one drawn at once by less than this waits for the
// frame's end.
constexpr int kFrameMilliseconds = 16;

struct ScrollKey {
    int key;
    bool ctrl;  // Ctrl is the only modifier held
    int bar;
    int code;
};

// Searched in order; the first row whose key and Ctrl flag match acts. A row
// without Ctrl also acts with Shift or Alt held, or with Ctrl and another.
constexpr ScrollKey kScrollKeyTable[] = {
    {Qt::Key_Left, false, 0, 0},      // one column left
    {Qt::Key_Right, false, 0, 1},     // one column right
    {Qt::Key_Left, true, 0, 2},       // half a window left
    {Qt::Key_Right, true, 0, 3},      // half a window right
    {Qt::Key_Home, false, 0, 6},      // column 0
    {Qt::Key_End, false, 0, -1},      // the end of the current line's text
    {Qt::Key_Up, false, 1, 0},        // one line up
    {Qt::Key_Down, false, 1, 1},      // one line down
    {Qt::Key_PageUp, false, 1, 2},    // one window up
    {Qt::Key_PageDown, false, 1, 3},  // one window down
    {Qt::Key_F1, false, 1, 3},        // one window down
    {Qt::Key_F2, false, 1, 2},        // one window up
    {Qt::Key_F3, false, 1, 6},        // the first line
    {Qt::Key_F4, false, 1, 7},        // the last position
    {Qt::Key_Home, true, 1, 6},       // the first line
    {Qt::Key_End, true, 1, 7},        // the last position
};

// Scroll codes of HandleScroll.
enum : int {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
    kTop = 6,
    kBottom = 7,
};
// The key table's own code, no window system's: ScrollToLineEnd.
constexpr int kLineEnd = -1;

constexpr int kFocusMargin = 2;
// The gutter's bar beside a marked line, and the blank right of the numbers.
constexpr int kMarkWidth = 4;
constexpr int kGutterGap = 4;
// A wheel's notch, in the units of QWheelEvent::angleDelta.
constexpr int kWheelNotch = 120;
// Lines between two calls of a load's progress.
constexpr int kLinesPerProgress = 256;

// The range's upper end is at least 1, so that a bar stays on screen even
// when everything fits; ScrollTo then holds the position at 0.
void SetBarRange(QScrollBar* bar, std::int32_t range, std::int32_t page) {
    // The scroll area answers every range change with a queued call that
    // only matters for bars shown as needed; ours are on or off, and a
    // stream of shown lines would pile those calls up.
    const QSignalBlocker quiet(bar);
    bar->setRange(0, std::max(1, range));
    bar->setPageStep(std::max(1, page));
}

}  // namespace

// The strip left of the viewport that the gutter is drawn in; the view
// paints it, since only the view knows its lines.
class TBigTextGutter : public QWidget {
public:
    explicit TBigTextGutter(TBigText* view) : QWidget(view), view_(view) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        view_->PaintGutter(painter, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override { view_->setFocus(Qt::MouseFocusReason); event->accept(); }

private:
    TBigText* view_;
};

TBigText::TBigText(QWidget* parent) : QAbstractScrollArea(parent) {
    resize(320, 200);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills every pixel it is asked for, which also lets scroll()
    // move the pixels instead of repainting the whole viewport.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    // A strip around the viewport for the focus cue, which scrolling the
    // viewport's pixels must not carry along.
    setViewportMargins(kFocusMargin, kFocusMargin, kFocusMargin, kFocusMargin);

    QFont initial(QStringLiteral("Courier"));
    initial.setStyleHint(QFont::TypeWriter);
    SetFont(initial);
    ApplyScrollBarPolicies();

    QScrollBar* horizontal = horizontalScrollBar();
    QScrollBar* vertical = verticalScrollBar();
    connect(horizontal, &QAbstractSlider::actionTriggered, this, [this](int action) { ScrollBarAction(0, action); });
    connect(vertical, &QAbstractSlider::actionTriggered, this, [this](int action) { ScrollBarAction(1, action); });
    connect(horizontal, &QAbstractSlider::sliderReleased, this,
            [this, horizontal] { HandleScroll(0, kThumbPosition, horizontal->sliderPosition()); });
    connect(vertical, &QAbstractSlider::sliderReleased, this,
            [this, vertical] { HandleScroll(1, kThumbPosition, vertical->sliderPosition()); });

    gutter_ = new TBigTextGutter(this);
    gutter_->hide();

    showTimer_ = new QTimer(this);
    showTimer_->setSingleShot(true);
    connect(showTimer_, &QTimer::timeout, this, &TBigText::FlushDeferredShow);
}

TBigText::~TBigText() { ReleaseLines(); }

bool TBigText::HasWindow() const { return testAttribute(Qt::WA_WState_Created); }

void TBigText::ReleaseLines() {
    for (std::int32_t i = 0, n = textList_.Count(); i < n; ++i) delete[] static_cast<char*>(textList_.Get(i));
    for (std::int32_t i = 0, n = attrList_.Count(); i < n; ++i) delete static_cast<TTextAttributes*>(attrList_.Get(i));
}

std::int32_t TBigText::Count() const {
    const std::int32_t count = textList_.Count();
    return count == attrList_.Count() ? count : -1;
}

std::string_view TBigText::LineText(std::int32_t index) const {
    return static_cast<const char*>(textList_.Get(index));
}

const TTextAttributes& TBigText::LineAttributes(std::int32_t index) const {
    return *static_cast<const TTextAttributes*>(attrList_.Get(index));
}

QSize TBigText::sizeHint() const { return {320, 200}; }

// --- properties -------------------------------------------------------------

void TBigText::SetFont(const QFont& font) {
    font_ = CompleteFont(font);
    FontChanged();
}

void TBigText::SetFillBack(bool value) { fillBack_ = value; }

void TBigText::SetScrollBars(TScrollStyle value) {
    if (value == scrollBars_) return;
    scrollBars_ = value;
    ApplyScrollBarPolicies();
}

void TBigText::ApplyScrollBarPolicies() {
    const bool horizontal = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    const bool vertical = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TBigText::SetColor(TColor value) {
    color_ = value;
    parentColor_ = false;
    viewport()->update();
}

void TBigText::SetParentColor(bool value) {
    parentColor_ = value;
    viewport()->update();
}

QColor TBigText::Background() const {
    if (parentColor_ && parentWidget() != nullptr) {
        return parentWidget()->palette().color(parentWidget()->backgroundRole());
    }
    return ResolveColor(color_, palette());
}

// --- metrics, ranges and scrolling ------------------------------------------

void TBigText::FontChanged(QObject* /*sender*/) {
    // Metrics of the screen, whether or not the view is on it yet.
    const QFontMetrics metrics(font_);
    charWidth_ = std::max(1, metrics.averageCharWidth());
    // Columns lie CharWidth pixels apart, but a glyph's advance has a
    // fraction (7.2 pixels), which over a long line adds up to many columns:
    // the lines are drawn with their characters moved together by it.
    drawnFont_ = font_;
    drawnFont_.setLetterSpacing(QFont::AbsoluteSpacing,
                                charWidth_ - QFontMetricsF(font_).horizontalAdvance(QLatin1Char('x')));
    lineHeight_ = std::max(1, metrics.height() + metrics.leading());
    RecalcRange();
    viewport()->update();
}

void TBigText::RecalcRange() {
    if (!HasWindow()) return;
    LayOutGutter();
    const QSize client = viewport()->size();
    visibleColumns_ = client.width() / charWidth_;
    visibleLines_ = client.height() / lineHeight_;
    horzRange_ = std::max(0, longestLine_ - visibleColumns_);
    vertRange_ = std::max(0, textList_.Count() - visibleLines_);
    ScrollTo(std::min(horzPos_, horzRange_), std::min(vertPos_, vertRange_));
    UpdateScrollBars();
}

void TBigText::UpdateScrollBars() {
    if (!HasWindow()) return;
    if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) {
        QScrollBar* bar = horizontalScrollBar();
        SetBarRange(bar, horzRange_, visibleColumns_);
        bar->setValue(horzPos_);
    }
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) {
        QScrollBar* bar = verticalScrollBar();
        SetBarRange(bar, vertRange_, visibleLines_);
        bar->setValue(vertPos_);
    }
}

void TBigText::ScrollTo(std::int32_t x, std::int32_t y) { MoveTo(x, y, true); }

void TBigText::MoveTo(std::int32_t x, std::int32_t y, bool movePixels) {
    x = std::max(std::min(x, horzRange_), 0);
    y = std::max(std::min(y, vertRange_), 0);
    if (x == horzPos_ && y == vertPos_) return;
    const std::int32_t oldX = horzPos_;
    const std::int32_t oldY = vertPos_;
    horzPos_ = x;
    vertPos_ = y;
    if (!HasWindow()) return;

    // The bars follow whatever ScrollBars says; a hidden bar keeps its value.
    if (y != oldY) verticalScrollBar()->setValue(y);
    if (x != oldX) horizontalScrollBar()->setValue(x);
    if (y != oldY) emit VertPosChanged(y);
    // A deferred show repaints the gutter with the rest at the frame's end.
    if (!movePixels) return;
    if (y != oldY && gutter_->isVisible()) gutter_->update();

    FlushDeferredShow();
    QWidget* client = viewport();
    const int width = client->width();
    const int height = client->height();
    const qint64 dx = static_cast<qint64>(oldX - x) * charWidth_;
    const qint64 dy = static_cast<qint64>(oldY - y) * lineHeight_;
    QRegion uncovered;
    if (std::abs(dx) >= width || std::abs(dy) >= height) {
        uncovered = QRegion(client->rect());
    } else {
        client->scroll(static_cast<int>(dx), static_cast<int>(dy));
        if (dx > 0) uncovered += QRect(0, 0, static_cast<int>(dx), height);
        if (dx < 0) uncovered += QRect(width + static_cast<int>(dx), 0, static_cast<int>(-dx), height);
        if (dy > 0) uncovered += QRect(0, 0, width, static_cast<int>(dy));
        if (dy < 0) uncovered += QRect(0, height + static_cast<int>(dy), width, static_cast<int>(-dy));
    }
    client->repaint(uncovered);
}

void TBigText::DeferShow() {
    if (!showDeferred_) {
        showDeferred_ = true;
        // The bars would otherwise repaint at every processing of events.
        horizontalScrollBar()->setUpdatesEnabled(false);
        verticalScrollBar()->setUpdatesEnabled(false);
        showTimer_->start(std::max<int>(1, kFrameMilliseconds - static_cast<int>(lastShownAtOnce_.elapsed())));
    }
    MoveTo(0, vertRange_, false);
}

void TBigText::FlushDeferredShow() {
    if (!showDeferred_) return;
    showDeferred_ = false;
    showTimer_->stop();
    horizontalScrollBar()->setUpdatesEnabled(true);
    verticalScrollBar()->setUpdatesEnabled(true);
    viewport()->update();
    gutter_->update();
}

void TBigText::HandleScroll(std::int32_t bar, std::int32_t code, std::int32_t pos) {
    const bool horizontal = bar == 0;
    const std::int32_t current = horizontal ? horzPos_ : vertPos_;
    const std::int32_t page = horizontal ? visibleColumns_ / 2 : visibleLines_;
    const std::int32_t range = horizontal ? horzRange_ : vertRange_;
    std::int32_t value = current;
    switch (code) {
        case kLineUp: value = current - 1; break;
        case kLineDown: value = current + 1; break;
        case kPageUp: value = current - page; break;
        case kPageDown: value = current + page; break;
        case kThumbPosition:
        case kThumbTrack: value = pos; break;
        case kTop: value = 0; break;
        case kBottom: value = range; break;
        default: break;
    }
    if (horizontal) {
        ScrollTo(value, vertPos_);
    } else {
        ScrollTo(horzPos_, value);
    }
}

void TBigText::ScrollBarAction(int bar, int action) {
    QScrollBar* scrollBar = bar == 0 ? horizontalScrollBar() : verticalScrollBar();
    int code;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = kLineUp; break;
        case QAbstractSlider::SliderSingleStepAdd: code = kLineDown; break;
        case QAbstractSlider::SliderPageStepSub: code = kPageUp; break;
        case QAbstractSlider::SliderPageStepAdd: code = kPageDown; break;
        case QAbstractSlider::SliderToMinimum: code = kTop; break;
        case QAbstractSlider::SliderToMaximum: code = kBottom; break;
        case QAbstractSlider::SliderMove: code = kThumbTrack; break;  // dragging, also the wheel
        default: return;
    }
    HandleScroll(bar, code, scrollBar->sliderPosition());
    // The bar shows the view's position, not where its own step would have
    // put it (at the ends the view may not move at all).
    const std::int32_t position = bar == 0 ? horzPos_ : vertPos_;
    if (scrollBar->sliderPosition() != position) scrollBar->setSliderPosition(position);
}

void TBigText::scrollContentsBy(int, int) {}

// --- lines ------------------------------------------------------------------

void TBigText::AddLine(std::string_view text, bool show, bool cut) {
    AddLineOf(text, foreColor_, backColor_, show, cut);
}

bool TBigText::StoreLine(std::string_view text, TColor foreColor, TColor backColor, bool cut) {
    text = text.substr(0, text.find('\0'));
    if (text.size() > std::size_t(kMaxLineLength)) {
        // Cut where a character starts, so that a UTF-8 line stays UTF-8.
        std::size_t length = kMaxLineLength;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
        if (length == 0) length = kMaxLineLength;
        text = text.substr(0, length);
        cut = true;
    }
    const std::size_t length = text.size();
    char* copy = new (std::nothrow) char[length + 1];
    if (copy == nullptr) return false;
    std::memcpy(copy, text.data(), length);
    copy[length] = '\0';
    try {
        textList_.Add(copy);
    } catch (const EOutOfResources&) {
        delete[] copy;
        return false;
    }
    // The text is taken back when its record cannot be stored, so the two
    // stores stay in step.
    auto* attributes = new (std::nothrow) TTextAttributes{foreColor, backColor, taLeftJustify, 0, false, cut};
    if (attributes != nullptr) {
        try {
            attrList_.Add(attributes);
            // The mark of a cut line takes a column after the text.
            longestLine_ = std::max(longestLine_, static_cast<std::int32_t>(length) + (cut ? 1 : 0));
            return true;
        } catch (const EOutOfResources&) {
            delete attributes;
        }
    }
    textList_.Delete(textList_.Count() - 1);
    delete[] copy;
    return false;
}

void TBigText::Purge() {
    // The lines selected move or go; the user selects again.
    ClearSelection();
    // One line at a time: with fewer lines than PurgeLines the store's range
    // error ends the purge with every line gone.
    for (int n = 0; n < purgeLines_; ++n) {
        delete[] static_cast<char*>(textList_.Get(0));
        delete static_cast<TTextAttributes*>(attrList_.Get(0));
        textList_.Delete(0);
        attrList_.Delete(0);
    }
    textList_.Pack();
    attrList_.Pack();
}

void TBigText::AddColoredLine(std::string_view text, TColor foreColor, TColor backColor, bool show) {
    AddLineOf(text, foreColor, backColor, show, false);
}

void TBigText::AddLineOf(std::string_view text, TColor foreColor, TColor backColor, bool show, bool cut) {
    if (maxLines_ != 0) {
        const std::int32_t count = textList_.Count();
        if (count >= maxLines_ || count > kLineLimitWithMaxLines) {
            if (purgeLines_ == 0) throw ERangeError("Maximum line count at line " + std::to_string(count));
            Purge();
        }
    }
    if (!StoreLine(text, foreColor, backColor, cut)) {
        bool stored = false;
        if (purgeLines_ != 0) {
            Purge();
            stored = StoreLine(text, foreColor, backColor, cut);
        }
        if (!stored) throw EOutOfResources("Out of Memory at line " + std::to_string(textList_.Count()));
    }
    if (!show) return;

    RecalcRange();
    if (!HasWindow()) {
        ScrollTo(0, vertRange_);
        return;
    }
    if (lastShownAtOnce_.isValid() && lastShownAtOnce_.elapsed() < kFrameMilliseconds) {
        DeferShow();
        return;
    }
    lastShownAtOnce_.start();
    FlushDeferredShow();
    const std::int32_t row = std::min(textList_.Count() - 1, visibleLines_);
    const QRect line = RowRect(row);
    if (horzPos_ == 0 && vertPos_ == vertRange_) {
        // All lines fit: the new line is in its own row and nothing moves.
        viewport()->repaint(line);
        if (gutter_->isVisible()) gutter_->update(0, line.top(), gutter_->width(), line.height());
    } else {
        // Usually one line up: the move uncovers the new line's row, which
        // is painted before ScrollTo returns.
        viewport()->update(line);
        ScrollTo(0, vertRange_);
    }
}

QRect TBigText::RowRect(std::int32_t row) const {
    return {0, row * lineHeight_, viewport()->width(), lineHeight_};
}

void TBigText::Clear() {
    FlushDeferredShow();
    selAnchor_ = selCaret_ = -1;
    ReleaseLines();
    textList_.Clear();
    attrList_.Clear();
    longestLine_ = 0;
    RecalcRange();
    viewport()->update();
    gutter_->update();
}

namespace {

// The wait cursor over a widget while a load runs, however it ends.
class WaitCursor {
public:
    explicit WaitCursor(QWidget* widget) : widget_(widget) { widget_->setCursor(Qt::WaitCursor); }
    ~WaitCursor() { widget_->unsetCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    QWidget* widget_;
};

}  // namespace

void TBigText::LoadFromFile(const std::string& fileName) {
    Clear();
    const WaitCursor wait(this);
    TextFileLines file(fileName);
    LoadLines(file, {});
}

void TBigText::LoadFromText(std::string_view text, const std::function<void()>& progress) {
    Clear();
    const WaitCursor wait(this);
    TextFileLines file(text);
    LoadLines(file, progress);
}

void TBigText::LoadLines(TextFileLines& file, const std::function<void()>& progress) {
    try {
        std::string line;
        int sinceProgress = 0;
        while (file.Next(line)) {
            bool dropped = false;
            std::string expanded = ExpandTabs(line, &dropped);
            const auto nul = std::find(expanded.begin(), expanded.end(), '\0');
            // What follows a NUL is not shown, so its loss is no cut.
            const bool cut = nul == expanded.end() && (dropped || file.LineCut());
            expanded.erase(nul, expanded.end());
            AddLineOf(expanded, clWindowText, clWindow, false, cut);
            if (progress && ++sinceProgress == kLinesPerProgress) {
                sinceProgress = 0;
                progress();
            }
        }
    } catch (...) {
        // The lines read so far stay, and the bars must reach them.
        RecalcRange();
        viewport()->update();
        gutter_->update();
        throw;
    }
    RecalcRange();
    viewport()->update();
    gutter_->update();
}

// --- selection and copying ---------------------------------------------------

std::int32_t TBigText::SelectionFirst() const { return HasSelection() ? std::min(selAnchor_, selCaret_) : -1; }

std::int32_t TBigText::SelectionLast() const { return HasSelection() ? std::max(selAnchor_, selCaret_) : -2; }

void TBigText::SelectLines(std::int32_t anchor, std::int32_t caret) {
    const std::int32_t count = Count();
    if (count <= 0) {
        ClearSelection();
        return;
    }
    selAnchor_ = std::clamp(anchor, 0, count - 1);
    selCaret_ = std::clamp(caret, 0, count - 1);
    viewport()->update();
}

void TBigText::SelectAll() { SelectLines(0, Count() - 1); }

void TBigText::ClearSelection() {
    if (!HasSelection()) return;
    selAnchor_ = selCaret_ = -1;
    viewport()->update();
}

QString TBigText::LinesText(std::int32_t first, std::int32_t last) const {
    QString text;
    for (std::int32_t i = std::max(first, 0); i <= last && i < Count(); ++i) {
        text += DisplayText(LineText(i));
        text += QLatin1Char('\n');
    }
    return text;
}

void TBigText::CopySelection() const {
    if (HasSelection()) QApplication::clipboard()->setText(LinesText(SelectionFirst(), SelectionLast()));
}

void TBigText::CopyAll() const { QApplication::clipboard()->setText(LinesText(0, Count() - 1)); }

std::int32_t TBigText::LineAt(int y) const { return vertPos_ + std::max(0, y) / lineHeight_; }

// Moves the caret line, keeping it in view.
void TBigText::MoveCaret(std::int32_t caret, bool keepAnchor) {
    const std::int32_t count = Count();
    if (count <= 0) return;
    caret = std::clamp(caret, 0, count - 1);
    SelectLines(keepAnchor && HasSelection() ? selAnchor_ : caret, caret);
    if (caret < vertPos_) {
        ScrollTo(horzPos_, caret);
    } else if (caret >= vertPos_ + visibleLines_) {
        ScrollTo(horzPos_, caret - std::max(visibleLines_, 1) + 1);
    }
}

bool TBigText::HandleSelectionKey(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        return true;
    }
    if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != Qt::ShiftModifier)
        return false;
    const std::int32_t caret = HasSelection() ? selCaret_ : vertPos_ - 1;
    const std::int32_t page = std::max(visibleLines_, 1);
    switch (event->key()) {
        case Qt::Key_Up: MoveCaret(HasSelection() ? caret - 1 : vertPos_, true); return true;
        case Qt::Key_Down: MoveCaret(caret + 1, true); return true;
        case Qt::Key_PageUp: MoveCaret(caret - page, true); return true;
        case Qt::Key_PageDown: MoveCaret(caret + page, true); return true;
        default: return false;
    }
}

// --- events -----------------------------------------------------------------

void TBigText::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    RecalcRange();
}

void TBigText::keyPressEvent(QKeyEvent* event) {
    if (HandleSelectionKey(event)) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrlOnly = held == Qt::ControlModifier;
    for (const ScrollKey& row : kScrollKeyTable) {
        if (row.key == event->key() && row.ctrl == ctrlOnly) {
            if (row.code == kLineEnd) {
                ScrollToLineEnd();
            } else {
                HandleScroll(row.bar, row.code, 0);
            }
            event->accept();
            return;
        }
    }
    event->ignore();
}

void TBigText::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    QAbstractScrollArea::mousePressEvent(event);
    const std::int32_t line = LineAt(event->position().toPoint().y());
    if (event->button() == Qt::LeftButton && line < Count()) {
        const bool extend = (event->modifiers() & Qt::ShiftModifier) && HasSelection();
        SelectLines(extend ? selAnchor_ : line, line);
    } else if (event->button() == Qt::LeftButton) {
        ClearSelection();
    }
}

void TBigText::mouseMoveEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton) || !HasSelection()) return;
    const int y = event->position().toPoint().y();
    if (y < 0) {
        MoveCaret(selCaret_ - 1, true);
    } else if (y >= viewport()->height()) {
        MoveCaret(selCaret_ + 1, true);
    } else {
        SelectLines(selAnchor_, std::min(LineAt(y), Count() - 1));
    }
}

void TBigText::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("Copy"), this, &TBigText::CopySelection);
    copy->setEnabled(HasSelection());
    QAction* copyAll = menu.addAction(tr("Copy All"), this, &TBigText::CopyAll);
    copyAll->setEnabled(Count() > 0);
    menu.exec(event->globalPos());
}

void TBigText::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    update();
}

void TBigText::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    update();
}

bool TBigText::event(QEvent* event) {
    const bool handled = QAbstractScrollArea::event(event);
    if (event->type() == QEvent::Paint && hasFocus()) {
        // A ring in the style's highlight colour: a style's own focus rectangle
        // is faint, or drawn only after focus moved by keyboard.
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kFocusMargin);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        const QRect ring = viewport()->geometry().adjusted(-kFocusMargin, -kFocusMargin, kFocusMargin, kFocusMargin);
        painter.drawRect(QRectF(ring).adjusted(kFocusMargin / 2.0, kFocusMargin / 2.0, -kFocusMargin / 2.0,
                                               -kFocusMargin / 2.0));
    }
    return handled;
}

void TBigText::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, Background());

    const QPalette& colors = palette();
    const int shift = horzPos_ * charWidth_;
    const int right = viewport()->width() + horzRange_ * charWidth_;
    painter.translate(-shift, 0);
    // Opaque text: the character cells carry the line's BackColor even
    // without FillBack.
    painter.setBackgroundMode(Qt::OpaqueMode);

    // A record for every text drawn, even while the stores differ.
    const std::int32_t count = std::min(textList_.Count(), attrList_.Count());
    const std::int32_t first = std::max(vertPos_, vertPos_ + dirty.top() / lineHeight_);
    const std::int32_t last = std::min(vertPos_ + visibleLines_, vertPos_ + dirty.bottom() / lineHeight_);
    QFont lineFont = drawnFont_;
    const std::int32_t selFirst = SelectionFirst();
    const std::int32_t selLast = SelectionLast();
    for (std::int32_t i = first; i < count && i <= last; ++i) {
        const auto* text = static_cast<const char*>(textList_.Get(i));
        const auto& attributes = *static_cast<const TTextAttributes*>(attrList_.Get(i));
        lineFont.setBold((attributes.Style & fsBold) != 0);
        lineFont.setItalic((attributes.Style & fsItalic) != 0);
        lineFont.setUnderline((attributes.Style & fsUnderline) != 0);
        lineFont.setStrikeOut((attributes.Style & fsStrikeOut) != 0);
        painter.setFont(lineFont);
        const bool selected = i >= selFirst && i <= selLast;
        painter.setPen(selected ? colors.color(QPalette::HighlightedText) : ResolveColor(attributes.ForeColor, colors));
        const QColor back = selected ? colors.color(QPalette::Highlight) : ResolveColor(attributes.BackColor, colors);
        painter.setBackground(back);

        const QRect rect(0, (i - vertPos_) * lineHeight_, right, lineHeight_);
        if (fillBack_ || selected) painter.fillRect(rect, back);
        // The text as it stands: an ampersand is a character of the source.
        int flags = Qt::TextSingleLine | Qt::AlignTop;
        if (attributes.Alignment == taCenter) {
            flags |= Qt::AlignHCenter;
        } else if (attributes.Alignment == taRightJustify) {
            flags |= Qt::AlignRight;
        } else {
            flags |= Qt::AlignLeft;
        }
        QRect drawn;
        painter.drawText(rect, flags, DisplayText(text), &drawn);
        if (attributes.Cut) {
            // Where the line was cut: the rest of it is not held.
            painter.setPen(colors.color(QPalette::Highlight));
            painter.drawText(QRect(drawn.right() + 1, rect.top(), charWidth_ * 2, lineHeight_),
                             Qt::TextSingleLine | Qt::AlignTop | Qt::AlignLeft, QStringLiteral("\u00BB"));
        }
    }
}

// --- the gutter ---------------------------------------------------------------

int TBigText::GutterWidth() const {
    if (!lineNumbers_ && !showMarks_) return 0;
    int width = kMarkWidth + kGutterGap;
    if (lineNumbers_) {
        const int digits = static_cast<int>(std::to_string(std::max(Count(), 1)).size());
        width += std::max(digits, 3) * charWidth_;
    }
    return width;
}

void TBigText::LayOutGutter() {
    const int width = GutterWidth();
    const QMargins margins = viewportMargins();
    if (margins.left() != kFocusMargin + width) {
        setViewportMargins(kFocusMargin + width, kFocusMargin, kFocusMargin, kFocusMargin);
    }
    gutter_->setVisible(width > 0);
    if (width > 0) gutter_->setGeometry(kFocusMargin, kFocusMargin, width, viewport()->height());
}

void TBigText::SetLineNumbers(bool value) {
    if (value == lineNumbers_) return;
    lineNumbers_ = value;
    RecalcRange();
    gutter_->update();
}

void TBigText::SetShowMarks(bool value) {
    if (value == showMarks_) return;
    showMarks_ = value;
    RecalcRange();
    gutter_->update();
}

void TBigText::SetLineMarked(std::int32_t index, bool marked) {
    auto* attributes = static_cast<TTextAttributes*>(attrList_.Get(index));
    if (attributes->Marked == marked) return;
    attributes->Marked = marked;
    if (showMarks_ && index >= vertPos_ && index <= vertPos_ + visibleLines_) gutter_->update();
}

void TBigText::PaintGutter(QPainter& painter, const QRect& dirty) const {
    const QPalette& colors = palette();
    painter.fillRect(dirty, colors.color(QPalette::Button));
    painter.setFont(font_);
    painter.setPen(colors.color(QPalette::ButtonText));
    const int numbersRight = gutter_->width() - kMarkWidth - kGutterGap;
    const std::int32_t count = std::min(textList_.Count(), attrList_.Count());
    for (std::int32_t i = vertPos_ + dirty.top() / lineHeight_; i < count && i <= vertPos_ + visibleLines_; ++i) {
        const int top = (i - vertPos_) * lineHeight_;
        if (top > dirty.bottom()) break;
        if (lineNumbers_) {
            painter.drawText(QRect(0, top, numbersRight, lineHeight_), Qt::AlignRight | Qt::AlignTop,
                             QString::number(i + 1));
        }
        if (showMarks_ && LineAttributes(i).Marked) {
            painter.fillRect(QRect(gutter_->width() - kMarkWidth, top, kMarkWidth, lineHeight_),
                             colors.color(QPalette::Active, QPalette::Highlight));
        }
    }
}

// --- moving about ---------------------------------------------------------------

void TBigText::ScrollToLineEnd() {
    const std::int32_t count = Count();
    if (count <= 0) return;
    const auto columns = [this](std::int32_t i) {
        return static_cast<std::int32_t>(DisplayText(LineText(i)).size()) + (LineAttributes(i).Cut ? 1 : 0);
    };
    std::int32_t width = 0;
    if (HasSelection()) {
        width = columns(selCaret_);
    } else {
        for (std::int32_t i = vertPos_; i < count && i < vertPos_ + std::max(visibleLines_, 1); ++i)
            width = std::max(width, columns(i));
    }
    ScrollTo(std::max(0, width - visibleColumns_), vertPos_);
}

std::int32_t TBigText::NextMarkedRun(std::int32_t from, bool forward) const {
    const std::int32_t count = Count();
    if (count <= 0) return -1;
    if (forward) {
        // Before the first line, a run at the first line is the next.
        std::int32_t i = std::max(from, 0);
        while (from >= 0 && i < count && LineMarked(i)) ++i;
        while (i < count && !LineMarked(i)) ++i;
        return i < count ? i : -1;
    }
    std::int32_t i = std::min(from, count) - 1;
    while (i >= 0 && !LineMarked(i)) --i;
    if (i < 0) return -1;
    while (i > 0 && LineMarked(i - 1)) --i;
    return i;
}

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::int32_t TBigText::FindText(const QString& text, std::int32_t from) const {
    const std::int32_t count = Count();
    if (count <= 0 || text.isEmpty()) return -1;
    // ASCII reads the same in UTF-8 and in Windows-1252, so an ASCII text is
    // looked for in the stored bytes, without decoding every line.
    bool ascii = true;
    for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
    const std::string needle = text.toLower().toStdString();
    from = std::clamp(from, 0, count - 1);
    for (std::int32_t n = 0; n < count; ++n) {
        const std::int32_t i = (from + n) % count;
        bool found;
        if (ascii) {
            const std::string_view line = LineText(i);
            found = std::search(line.begin(), line.end(), needle.begin(), needle.end(),
                                [](char a, char b) { return FoldAscii(a) == b; }) != line.end();
        } else {
            found = DisplayText(LineText(i)).contains(text, Qt::CaseInsensitive);
        }
        if (found) return i;
    }
    return -1;
}

void TBigText::ShowLine(std::int32_t index) {
    const std::int32_t count = Count();
    if (count <= 0) return;
    index = std::clamp(index, 0, count - 1);
    SelectLines(index, index);
    // A line brought from out of view stands a third down, with some of
    // what comes before it in sight.
    if (index < vertPos_ || index >= vertPos_ + visibleLines_) ScrollTo(horzPos_, index - visibleLines_ / 3);
}

void TBigText::wheelEvent(QWheelEvent* event) {
    QPoint delta = event->angleDelta();
    if ((event->modifiers() & Qt::ShiftModifier) && delta.x() == 0) delta = QPoint(delta.y(), 0);
    wheelRest_ += delta;
    const int steps = QApplication::wheelScrollLines();
    const int across = wheelRest_.x() / kWheelNotch;
    const int down = wheelRest_.y() / kWheelNotch;
    wheelRest_ -= QPoint(across, down) * kWheelNotch;
    if (across != 0 || down != 0) ScrollTo(horzPos_ - across * steps, vertPos_ - down * steps);
    event->accept();
}

}  // namespace korvelin
