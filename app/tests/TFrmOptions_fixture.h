#pragma once
// A dialog over options of the test's own, shown without blocking, with the
// standard error messages recorded instead of shown.
#include <functional>
#include <memory>
#include <ostream>

#include <QPushButton>

#include <gtest/gtest.h>

#include <QStringList>

#include "Frmopt.h"
#include "Toolkit.h"
#include "korvelin/engine.h"

// Failures show texts as texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

class TFrmOptionsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:  // the steps of tables of cases use them too
    // Creates the dialog over Current (set to options) and shows it.
    TFrmOptions& Open(const korvelin::FormatOptions& options);
    TFrmOptions& Create(const korvelin::FormatOptions& options, const QString& exampleDir = {});

    // A mouse click on the tab of that caption, as the user makes it.
    void ClickTab(const QString& caption);
    void ClickButton(QWidget* button);

    // Runs the dialog modally, with steps taken from inside its loop; returns
    // exec's result, or -1 when the steps left the dialog open.
    int ExecWith(const std::function<void()>& steps);

    korvelin::FormatOptions Current{};
    std::unique_ptr<TFrmOptions> Dialog;
    QStringList Errors;

private:
    korvelin::app::ErrorReporter PreviousReporter;
};

// The showcase options of the example: all four case
// rules First big, 2 spaces per level, one space, standard line breaks, Delphi.
inline constexpr korvelin::FormatOptions kShowcaseOptions{2, 2, 2, 2, 0, 2, 0, 0, 3};

// The example formatted with kShowcaseOptions.
extern const QStringList kShowcaseOutput;

// kShowcaseOutput with each indentation level made of unit instead of two spaces.
QStringList ShowcaseOutputIndentedBy(const QString& unit);
