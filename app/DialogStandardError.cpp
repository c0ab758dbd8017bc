/*
 * Keeps one replaceable reporter for the whole program and sends each error message through it.
 */
#include "DialogStandardError.h"

#include <QApplication>
#include <QMessageBox>

namespace korvelin::toolkit {

namespace {

void ShowMessageBox(const QString& message) {
    QMessageBox::critical(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(),
                          message);
}

StandardErrorReporter& Reporter() {
    static StandardErrorReporter reporter = ShowMessageBox;
    return reporter;
}

}  // namespace

StandardErrorReporter SetStandardErrorReporter(StandardErrorReporter reporter) {
    // The stored reporter is thus never empty; calling an empty std::function would throw from
    // within the error handling itself.
    if (!reporter) reporter = ShowMessageBox;
    return std::exchange(Reporter(), std::move(reporter));
}

void ShowStandardError(const QString& message) {
    // Copied, so that a reporter may replace itself while it runs.
    const StandardErrorReporter reporter = Reporter();
    reporter(message);
}

}  // namespace korvelin::toolkit
