#pragma once
// The controls of the options dialog, with the behaviour the dialog was
// designed against: radio buttons whose selection from code runs their click
// handler, a notebook that reports every click on a tab, a spin edit with its
// own typing and clamping rules, and memos that hold whole lines.
#include <QAbstractSpinBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>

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

// Click runs after the clicked page has become the open one, also when it was
// open already, and when the user changes the page by keyboard; it runs from
// the event loop, just after the click.
class TTabbedNotebook : public QTabWidget {
    Q_OBJECT
public:
    explicit TTabbedNotebook(QWidget* parent);

    // The caption of the open page.
    QString ActivePage() const;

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

private:
    int LineCount = 0;
};

}  // namespace korvelin::toolkit
