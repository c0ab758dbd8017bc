#pragma once
// The open-file dialog and the font dialog of a form: each keeps its last
// choice between uses. Tests put a chooser in place of the real dialog.
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace korvelin::app {

class TOpenDialog {
public:
    // Answers in place of the dialog: the file name chosen, or an empty
    // string for Cancel.
    using Chooser = std::function<QString(const TOpenDialog& dialog)>;
    static Chooser SetChooser(Chooser chooser);

    // An open-file dialog, or with Save the dialog that asks for a file to
    // write (and asks before replacing one).
    enum TKind { Open, Save };
    TOpenDialog(QWidget* owner, QStringList filters, TKind kind = Open);

    // Runs the dialog; true when a file was chosen, which becomes FileName.
    bool Execute();

    const TKind Kind;
    QString FileName;  // the full path of the last file chosen
    QStringList Filters;
    QString SelectedFilter;  // the first filter until the user picks another
    // Given to a name chosen without one (Save), before the dialog asks
    // whether to replace the file of that name.
    QString DefaultSuffix;

private:
    QWidget* Owner;
};

class TFontDialog {
public:
    // Answers in place of the dialog: true and the font, or false for Cancel.
    using Chooser = std::function<bool(const TFontDialog& dialog, QFont& chosen)>;
    static Chooser SetChooser(Chooser chooser);

    TFontDialog(QWidget* owner, const QFont& font);

    // Runs the dialog, which offers Font first; true when the user confirmed
    // a font, which becomes Font.
    bool Execute();

    QFont Font;

private:
    QWidget* Owner;
};

}  // namespace korvelin::app
