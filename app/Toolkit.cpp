/*
 * Connects the windows to Qt for error messages, message processing and text conversion. Errors
 * from event handling and from guarded handlers meet in ShowErrorMessage, which uses the installed
 * reporter or else a message box; message processing has a replaceable hook of the same kind.
 */
#include "Toolkit.h"

#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include "DisplayText.h"

namespace korvelin::app {

namespace {

// A static inside the function exists from its first use, whatever the order of initialisation,
// and the reference lets SetErrorReporter exchange it in place.
ErrorReporter& CurrentReporter() {
    static ErrorReporter reporter;
    return reporter;
}

MessageProcessor& CurrentProcessor() {
    static MessageProcessor processor;
    return processor;
}

void ShowMessageBox(const QString& message) {
    // Plain text: a file name that looks like markup is shown as it stands.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Korvelin"), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
    return std::exchange(CurrentReporter(), std::move(reporter));
}

void ShowErrorMessage(const QString& message) {
    if (CurrentReporter())
        CurrentReporter()(message);
    else
        ShowMessageBox(message);
}

void ShowException(const std::exception& error) { ShowErrorMessage(FromEngineText(error.what())); }

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// Qt's event loop is not made for exceptions passing through it, so they end here and the event
// counts as handled. Only types derived from std::exception are caught.
bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
        return true;
    }
}

MessageProcessor SetMessageProcessor(MessageProcessor processor) {
    return std::exchange(CurrentProcessor(), std::move(processor));
}

void ProcessMessages() {
    if (CurrentProcessor())
        CurrentProcessor()();
    else
        QCoreApplication::processEvents();
}

int ShowModal(QDialog& dialog) { return dialog.exec() == QDialog::Accepted ? mrOk : mrCancel; }

QString FromEngineText(std::string_view text) { return DisplayText(text); }

std::string ToFileName(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

}  // namespace korvelin::app
