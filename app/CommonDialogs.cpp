/*
 * Asks the user for a file or a font, through Qt's own dialogs or through a chooser installed in
 * their place. Execute hands its object to the chooser if there is one, takes the answer into its
 * fields only when something was chosen, and returns whether it was, so a cancelled run leaves the
 * last choice standing. SetChooser acts on all dialogs of its kind at once and hands back the
 * chooser it replaces.
 */
#include "CommonDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>

#include <utility>

namespace korvelin::app {

namespace {

TOpenDialog::Chooser& OpenChooser() {
    static TOpenDialog::Chooser chooser;
    return chooser;
}

TFontDialog::Chooser& FontChooser() {
    static TFontDialog::Chooser chooser;
    return chooser;
}

}  // namespace

TOpenDialog::Chooser TOpenDialog::SetChooser(Chooser chooser) {
    return std::exchange(OpenChooser(), std::move(chooser));
}

// SelectedFilter reads the member Filters, not the moved-out parameter; this works because Filters
// is declared before it. An empty list gives an empty filter.
TOpenDialog::TOpenDialog(QWidget* owner, QStringList filters, TKind kind)
    : Kind(kind), Filters(std::move(filters)), SelectedFilter(Filters.value(0)), Owner(owner) {}

bool TOpenDialog::Execute() {
    QString chosen;
    if (OpenChooser()) {
        chosen = OpenChooser()(*this);
        // "/a.b/unit" with the suffix "pas" becomes "/a.b/unit.pas": only the part after the last
        // slash is searched for a dot.
        if (!chosen.isEmpty() && !DefaultSuffix.isEmpty() && !QFileInfo(chosen).fileName().contains(QLatin1Char('.')))
            chosen += QLatin1Char('.') + DefaultSuffix;
    } else {
        QFileDialog dialog(Owner, QString(), FileName, Filters.join(QStringLiteral(";;")));
        dialog.setAcceptMode(Kind == Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(Kind == Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(DefaultSuffix);
        dialog.selectNameFilter(SelectedFilter);
        if (dialog.exec() == QDialog::Accepted) {
            chosen = dialog.selectedFiles().value(0);
            SelectedFilter = dialog.selectedNameFilter();
        }
    }
    if (chosen.isEmpty()) return false;
    FileName = QFileInfo(chosen).absoluteFilePath();
    return true;
}

TFontDialog::Chooser TFontDialog::SetChooser(Chooser chooser) {
    return std::exchange(FontChooser(), std::move(chooser));
}

TFontDialog::TFontDialog(QWidget* owner, const QFont& font) : Font(font), Owner(owner) {}

bool TFontDialog::Execute() {
    bool ok = false;
    QFont chosen = Font;
    if (FontChooser())
        ok = FontChooser()(*this, chosen);
    else
        chosen = QFontDialog::getFont(&ok, Font, Owner);
    if (ok) Font = chosen;
    return ok;
}

}  // namespace korvelin::app
