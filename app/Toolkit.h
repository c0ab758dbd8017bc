#pragma once
// What the program's windows take from their toolkit beyond plain Qt: the
// standard error message, modal results, processing the waiting messages,
// and the 8-bit texts of the engine and the views shown as Qt strings.
#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class QDialog;

namespace korvelin::app {

// Shows one error message. By default a critical message box; tests put a
// recorder in its place so that nothing blocks.
using ErrorReporter = std::function<void(const QString& message)>;

// Installs a reporter and returns the one it replaces; an empty one brings
// back the message box.
ErrorReporter SetErrorReporter(ErrorReporter reporter);

// The standard error message: the exception's text, and the program goes on.
void ShowErrorMessage(const QString& message);
void ShowException(const std::exception& error);

// Runs a handler; an exception it lets out is shown, not passed on.
template <class Handler>
void Guarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

// A slot that runs a form's handler guarded, for connect().
template <class Form>
auto GuardedSlot(Form* form, void (Form::*handler)(QObject*)) {
    return [form, handler] { Guarded([&] { (form->*handler)(nullptr); }); };
}

// The application object: an exception that leaves the handling of any event
// is shown by the standard error message, and the loop goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Lets the toolkit process all waiting window messages, once. Tests install
// their own processor to see where a run lets messages through.
using MessageProcessor = std::function<void()>;
MessageProcessor SetMessageProcessor(MessageProcessor processor);
void ProcessMessages();

// Modal results.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

// Shows the dialog modally; mrOk when it was accepted, mrCancel otherwise.
int ShowModal(QDialog& dialog);

// Engine and view texts are bytes: UTF-8 where they are valid UTF-8,
// Windows-1252 otherwise.
QString FromEngineText(std::string_view text);
// A file name for the engine and the views, in the file system's encoding.
std::string ToFileName(const QString& fileName);

}  // namespace korvelin::app
