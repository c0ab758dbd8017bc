#pragma once
// The controls of the options dialog, with the behaviour the dialog was
// designed against: radio buttons whose selection from code runs their click
// handler, a notebook that reports every click on a tab, a spin edit with its
// own typing and clamping rules, and memos that hold whole lines.
#include <QAbstractSpinBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QVector>

namespace korvelin::toolkit {

// Click runs whenever the button becomes selected, by the user or by Select;
// a button that is selected already runs nothing.
class TRadioButton : public QRadioButton {
    Q_OBJECT
public:
    TRadioButton(const QString& caption, QWidget* parent);

    // Selects the button (clearing the others of its page) and so runs Click,
    // unless it is selected already.
    void Select();

signals:
    void Click();
};

// A tab bar that puts its tabs in as many rows as their captions need, so
// that every tab shows at once; each row is stretched to the full width, and
// the row of the open page lies next to the page, as a notebook draws them.
class TTabRows : public QTabBar {
    Q_OBJECT
public:
    explicit TTabRows(QWidget* parent = nullptr);

    // Where tab index lies in the bar now (the rows move when the open page
    // changes rows); an empty rectangle for no tab.
    QRect RowTabRect(int index) const;
    int RowCount() const;
    int RowTabAt(const QPoint& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabLayoutChange() override;

private:
    // The tabs of each row, in order, for the width the bar has.
    QVector<QVector<int>> Rows() const;
    int BarWidth() const;
    int TabHeight() const;
    int NaturalWidth(int index) const;
};

// Click runs after the clicked page has become the open one, also when it was
// open already, and when the user changes the page by keyboard; it runs from
// the event loop, just after the click.
class TTabbedNotebook : public QTabWidget {
    Q_OBJECT
public:
    explicit TTabbedNotebook(QWidget* parent);

    // The caption of the open page.
    QString ActivePage() const;
    // Opens the page step places on, round from the last to the first, as
    // Ctrl+Tab and Ctrl+Page Down do (-1: Ctrl+Shift+Tab, Ctrl+Page Up).
    void MovePage(int step);
    // The bar of tabs, in rows.
    TTabRows* Tabs() const { return static_cast<TTabRows*>(tabBar()); }

signals:
    void Click();

private:
    void PostClick(int index);

    int PendingIndex = -1;
    bool ClickPosted = false;
    bool SettingPage = false;
};

// A number edit with arrows. The text is the state: typing may show values
// outside MinValue..MaxValue for a while, Value reads what is shown, and the
// arrows and SetValue always show a value inside the bounds. Change runs on
// every change of the text.
class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    TSpinEdit(int minValue, int maxValue, QWidget* parent);

    // The number shown; a text that is no number reads as MinValue.
    int Value() const;
    // Shows the value pulled into MinValue..MaxValue.
    void SetValue(int value);
    // Shows the value as it stands, also outside the bounds (a stored value
    // the arrows would not reach); Change runs as for any new text.
    void ShowValue(int value);
    QString Text() const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void Change();

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool IsAcceptedChar(QChar c) const;

    int MinValue;
    int MaxValue;
};

// A read-only, wrapping memo that keeps its text as a list of lines; an empty
// first line counts as a line. Its vertical bar shows only when needed.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent);

    void Clear();
    void AddLine(const QString& line);
    int Count() const { return LineCount; }
    QStringList Lines() const;

    // Columns from one tab stop to the next.
    static constexpr int kTabColumns = 4;

protected:
    void changeEvent(QEvent* event) override;

private:
    void SetTabStops();

    int LineCount = 0;
};

}  // namespace korvelin::toolkit
