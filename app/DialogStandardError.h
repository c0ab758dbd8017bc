#pragma once
// The standard error message of the dialogs: an exception that leaves one of
// their handlers is shown with its text and the program goes on.
#include <exception>
#include <functional>
#include <utility>

#include <QString>

namespace korvelin::toolkit {

// Shows one error message. The default is a critical message box; tests put
// a recorder in its place so that nothing blocks.
using StandardErrorReporter = std::function<void(const QString& message)>;

// Installs a reporter and returns the one it replaces; an empty one brings
// back the message box.
StandardErrorReporter SetStandardErrorReporter(StandardErrorReporter reporter);

void ShowStandardError(const QString& message);

// Runs a handler; an exception it lets out becomes the standard error message.
template <class Handler>
void RunGuarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& e) {
        ShowStandardError(QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace korvelin::toolkit
