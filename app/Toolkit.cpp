#include "Toolkit.h"

#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QStringDecoder>

namespace korvelin::app {

namespace {

ErrorReporter& CurrentReporter() {
    static ErrorReporter reporter;
    return reporter;
}

MessageProcessor& CurrentProcessor() {
    static MessageProcessor processor;
    return processor;
}

void ShowMessageBox(const QString& message) {
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Korvelin"), message);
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

QString FromEngineText(std::string_view text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    if (!utf8.hasError()) return decoded;
    static const char* const kHigh =  // Windows-1252 0x80..0x9F; the rest is Latin-1
        "\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"
        "\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178";
    static const QString high = QString::fromUtf8(kHigh);
    QString result;
    result.reserve(qsizetype(text.size()));
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        result += (byte >= 0x80 && byte <= 0x9F) ? high[byte - 0x80] : QChar(byte);
    }
    return result;
}

std::string ToFileName(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

}  // namespace korvelin::app
