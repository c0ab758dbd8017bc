/*
 * Finds one section of a README and shows it as Markdown in a dialog that is built once and then
 * reused. Each call looks the text up again, so a reopened window shows the README as it is now.
 * Closing merely hides the dialog.
 */
#include "Help.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace korvelin::app {
namespace {

const QString kSection = QStringLiteral("## The program");

QString SectionOf(const QString& readme) {
    // The line breaks on both sides make this match a whole line, not a longer heading or a
    // mention in running text.
    const qsizetype start = readme.indexOf(QLatin1Char('\n') + kSection + QLatin1Char('\n'));
    if (start < 0) return {};
    const qsizetype end = readme.indexOf(QStringLiteral("\n## "), start + 1);
    // With start 10 and end 50 this takes 40 characters from 11, the last being the line break at
    // 50, which trimmed() drops. Without a later heading, -1 takes the rest.
    return readme.mid(start + 1, end < 0 ? -1 : end - start).trimmed() + QLatin1Char('\n');
}

QString ReadText(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

QString ProgramHelpText(const QString& programDirectory) {
    // The names are appended directly, so programDirectory must end in a separator. An unreadable
    // file or one without the section yields empty text, and the next place is tried.
    for (const QString& beside : {programDirectory + QStringLiteral("README.md"),
                                  programDirectory + QStringLiteral("../share/doc/korvelin/README.md")}) {
        const QString section = SectionOf(ReadText(beside));
        if (!section.isEmpty()) return section;
    }
    return SectionOf(ReadText(QStringLiteral(":/korvelin/README.md")));
}

void ShowProgramHelp(QWidget* owner, const QString& programDirectory) {
    static QDialog* window = nullptr;
    if (window == nullptr) {
        window = new QDialog(owner);
        window->setObjectName(QStringLiteral("FrmHelp"));
        window->setWindowTitle(QStringLiteral("Korvelin Help"));
        window->resize(640, 520);
        auto* layout = new QVBoxLayout(window);
        auto* text = new QTextBrowser(window);
        text->setObjectName(QStringLiteral("TxtHelp"));
        text->setOpenExternalLinks(true);
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::hide);
        layout->addWidget(buttons);
        // An owner deletes its child dialog; clearing the pointer makes the next call build a new
        // one instead of using a dangling one.
        QObject::connect(window, &QObject::destroyed, [] { window = nullptr; });
    }
    window->findChild<QTextBrowser*>()->setMarkdown(ProgramHelpText(programDirectory));
    window->show();
    window->raise();
}

}  // namespace korvelin::app
