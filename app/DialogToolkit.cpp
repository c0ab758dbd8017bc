#include "DialogToolkit.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QFontMetricsF>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace korvelin::toolkit {

// ---- TRadioButton ----

TRadioButton::TRadioButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {
    // toggled, not clicked: a click on the selected button changes nothing,
    // and selection by arrow keys counts like a click.
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) emit Click();
    });
}

void TRadioButton::Select() {
    if (!isChecked()) setChecked(true);
}

// ---- TTabRows ----

TTabRows::TTabRows(QWidget* parent) : QTabBar(parent) {
    setUsesScrollButtons(false);
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    setDrawBase(false);
    setMouseTracking(true);
    // The open page's row moves next to the page.
    connect(this, &QTabBar::currentChanged, this, [this] { update(); });
}

int TTabRows::BarWidth() const {
    // The bar is as wide as the notebook it heads.
    const QWidget* notebook = parentWidget();
    return std::max(1, notebook ? notebook->width() : width());
}

int TTabRows::NaturalWidth(int index) const {
    QStyleOptionTab option;
    initStyleOption(&option, index);
    const QSize text(fontMetrics().horizontalAdvance(tabText(index)), fontMetrics().height());
    const int padding = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, text + QSize(padding, 0), this).width();
}

int TTabRows::TabHeight() const {
    QStyleOptionTab option;
    if (count() > 0) initStyleOption(&option, 0);
    const int padding = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, QSize(0, fontMetrics().height() + padding), this)
        .height();
}

QVector<QVector<int>> TTabRows::Rows() const {
    QVector<QVector<int>> rows;
    int used = 0;
    for (int i = 0; i < count(); ++i) {
        const int natural = NaturalWidth(i);
        if (rows.isEmpty() || (used + natural > BarWidth() && !rows.last().isEmpty())) {
            rows.append(QVector<int>());
            used = 0;
        }
        rows.last().append(i);
        used += natural;
    }
    return rows;
}

int TTabRows::RowCount() const { return int(Rows().size()); }

QRect TTabRows::RowTabRect(int index) const {
    const QVector<QVector<int>> rows = Rows();
    int open = 0;
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].contains(currentIndex())) open = r;
    const int height = TabHeight();
    for (int r = 0; r < rows.size(); ++r) {
        const int at = int(rows[r].indexOf(index));
        if (at < 0) continue;
        // The open page's row at the bottom; the others above it, in turn.
        const int fromBottom = (r - open + int(rows.size())) % int(rows.size());
        const int top = (int(rows.size()) - 1 - fromBottom) * height;
        // Stretched to the full width: each tab gets its share of the rest.
        int natural = 0;
        for (int i : rows[r]) natural += NaturalWidth(i);
        const int spare = std::max(0, BarWidth() - natural);
        int left = 0;
        for (int k = 0; k < rows[r].size(); ++k) {
            const int width = NaturalWidth(rows[r][k]) + spare * (k + 1) / int(rows[r].size()) -
                              spare * k / int(rows[r].size());
            if (k == at) return {left, top, width, height};
            left += width;
        }
    }
    return {};
}

int TTabRows::RowTabAt(const QPoint& point) const {
    for (int i = 0; i < count(); ++i)
        if (RowTabRect(i).contains(point)) return i;
    return -1;
}

QSize TTabRows::sizeHint() const { return {BarWidth(), std::max(1, RowCount()) * TabHeight()}; }

QSize TTabRows::minimumSizeHint() const { return sizeHint(); }

void TTabRows::tabLayoutChange() {
    QTabBar::tabLayoutChange();
    updateGeometry();
    update();
}

void TTabRows::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    // The open tab last, so that it lies over its neighbours.
    const auto paintTab = [&](int index) {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        option.rect = RowTabRect(index);
        option.state &= ~QStyle::State_MouseOver;
        if (underMouse() && option.rect.contains(mouse)) option.state |= QStyle::State_MouseOver;
        option.position = QStyleOptionTab::Middle;
        option.selectedPosition = QStyleOptionTab::NotAdjacent;
        for (const QVector<int>& row : Rows()) {
            const auto at = row.indexOf(index);
            if (at < 0) continue;
            if (row.size() == 1)
                option.position = QStyleOptionTab::OnlyOneTab;
            else if (at == 0)
                option.position = QStyleOptionTab::Beginning;
            else if (at == row.size() - 1)
                option.position = QStyleOptionTab::End;
        }
        painter.drawControl(QStyle::CE_TabBarTab, option);
    };
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex()) paintTab(i);
    if (currentIndex() >= 0) paintTab(currentIndex());
}

void TTabRows::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = RowTabAt(event->position().toPoint());
    if (index >= 0 && isTabEnabled(index)) {
        emit tabBarClicked(index);
        setCurrentIndex(index);
    }
    event->accept();
}

void TTabRows::mouseMoveEvent(QMouseEvent* event) {
    update();
    event->accept();
}

void TTabRows::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

// ---- TTabbedNotebook ----

TTabbedNotebook::TTabbedNotebook(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new TTabRows(this));
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && isTabEnabled(index)) PostClick(index);
    });
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (!SettingPage) PostClick(index);
    });
}

// The tab bar reports a click before it opens the page, from inside its mouse
// handler; the page handler lets events through, and a click on another tab
// then would land in the middle of that mouse handler. So Click runs later,
// once for the clicks and page changes that came before it.
void TTabbedNotebook::PostClick(int index) {
    if (!isVisible()) return;
    PendingIndex = index;
    if (ClickPosted) return;
    ClickPosted = true;
    QTimer::singleShot(0, this, [this] {
        ClickPosted = false;
        if (PendingIndex != currentIndex()) {
            SettingPage = true;
            setCurrentIndex(PendingIndex);
            SettingPage = false;
        }
        emit Click();
    });
}

QString TTabbedNotebook::ActivePage() const { return tabText(currentIndex()); }

void TTabbedNotebook::MovePage(int step) {
    if (count() == 0) return;
    setCurrentIndex(((currentIndex() + step) % count() + count()) % count());
}

// ---- TSpinEdit ----

TSpinEdit::TSpinEdit(int minValue, int maxValue, QWidget* parent)
    : QAbstractSpinBox(parent), MinValue(minValue), MaxValue(maxValue) {
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::Change);
    lineEdit()->setText(QString::number(MinValue));
}

int TSpinEdit::Value() const {
    bool ok = false;
    const int value = Text().toInt(&ok, 10);
    return ok ? value : MinValue;
}

void TSpinEdit::ShowValue(int value) { lineEdit()->setText(QString::number(value)); }

void TSpinEdit::SetValue(int value) {
    const QString text = QString::number(std::clamp(value, MinValue, MaxValue));
    if (text != Text()) lineEdit()->setText(text);
}

QString TSpinEdit::Text() const { return lineEdit()->text(); }

void TSpinEdit::stepBy(int steps) {
    const long long value = static_cast<long long>(Value()) + steps;
    SetValue(static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max())));
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (Value() < MaxValue) enabled |= StepUpEnabled;
    if (Value() > MinValue) enabled |= StepDownEnabled;
    return enabled;
}

bool TSpinEdit::IsAcceptedChar(QChar c) const {
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || QString(c) == locale().decimalPoint();
}

// Never Acceptable: the base class would then take over the text as its own
// value, which this edit does not keep.
QValidator::State TSpinEdit::validate(QString& input, int&) const {
    const bool accepted =
        std::all_of(input.cbegin(), input.cend(), [this](QChar c) { return IsAcceptedChar(c); });
    return accepted ? QValidator::Intermediate : QValidator::Invalid;
}

void TSpinEdit::fixup(QString&) const {}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    // Enter is left to the dialog, whose default button answers it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.front().isPrint() &&
        !std::all_of(text.cbegin(), text.cend(), [this](QChar c) { return IsAcceptedChar(c); })) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    // Leaving the window is not leaving the edit.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    const int value = Value();
    if (value < MinValue || value > MaxValue) SetValue(value);
}

// ---- TMemo ----

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines wrap; a vertical bar shows when the text is longer than the memo,
    // so that the end of the example can always be read.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetTabStops();
}

void TMemo::SetTabStops() {
    // The toolkit's tab stops lie 80 pixels apart: a few levels of tabs
    // would fill a row of the example and wrap its text below it.
    setTabStopDistance(kTabColumns * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
}

void TMemo::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) SetTabStops();
}

void TMemo::Clear() {
    clear();
    LineCount = 0;
}

void TMemo::AddLine(const QString& line) {
    // An empty document already holds one empty block: the first line goes there.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (LineCount > 0) cursor.insertBlock();
    cursor.insertText(line);
    ++LineCount;
}

QStringList TMemo::Lines() const {
    QStringList lines;
    QTextBlock block = document()->firstBlock();
    for (int i = 0; i < LineCount && block.isValid(); ++i, block = block.next())
        lines.append(block.text());
    return lines;
}

}  // namespace korvelin::toolkit
