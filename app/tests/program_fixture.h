#pragma once
// The program's windows, created as at start-up in a private program
// directory, with the dialogs, the error message box and the processing of
// waiting messages replaced by recorders.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "CommonDialogs.h"
#include "Toolkit.h"

namespace korvelin {
class TBigText;
}

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& lines, std::ostream* os) {
    *os << "{";
    for (const QString& line : lines) *os << "\n  \"" << line.toStdString() << '"';
    *os << " }";
}

class ProgramTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the settings file before the windows are created.
    void StoreSettings(const std::string& text);
    // Creates the four windows and shows the main window.
    void Start();

    // The next answer of the open-file dialog; empty for Cancel.
    QString NextFile;
    // Runs when the open-file dialog is asked, before it answers.
    std::function<void()> OnOpenDialog;
    QFont NextFont;
    bool FontConfirmed = false;

    // The standard error messages shown.
    QStringList Errors;
    // MmoOut's Count at each processing of waiting messages.
    std::vector<int> ProcessedAt;
    // Runs at each processing of waiting messages (after it is recorded).
    std::function<void()> OnProcessMessages;

    // A file of the test's own directory with these bytes; its full path.
    QString Write(const char* name, const QByteArray& bytes) const;
    // File > Open, the dialog answering with file.
    void Open(const QString& file);

    // Gives the main window that outer size.
    static void SetFrameSize(int width, int height);

    // Closes the next modal dialog from the event loop with the button or
    // the result given, so that exec() returns.
    void CloseNextModal(std::function<void()> close);

    static QString Data(const char* name);
    std::string SettingsText() const;
    static QStringList DebugLines();
    static QStringList Lines(const korvelin::TBigText& view);
    static QStringList OptionLines(const QString& values);  // "0,0,..." -> the nine lines

    std::unique_ptr<QTemporaryDir> Dir;

private:
    korvelin::app::ErrorReporter PreviousReporter;
    korvelin::app::MessageProcessor PreviousProcessor;
    korvelin::app::TOpenDialog::Chooser PreviousOpen;
    korvelin::app::TFontDialog::Chooser PreviousFont;
};
