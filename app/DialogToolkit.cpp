#include "DialogToolkit.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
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

// ---- TTabbedNotebook ----

TTabbedNotebook::TTabbedNotebook(QWidget* parent) : QTabWidget(parent) {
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
