#include "RecentFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "file_replacement.h"
#include "errors.h"

namespace korvelin::app {

namespace {

// A list of five paths is far smaller; anything larger is not ours.
constexpr qint64 kMaxListSize = 64 * 1024;

}  // namespace

QString TRecentFiles::DefaultFileName() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("korvelin/recent-files"));
}

TRecentFiles::TRecentFiles(QString fileName) : FileName(std::move(fileName)) {
    QFile file(FileName);
    if (file.size() > kMaxListSize || !file.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty() && Entries.size() < kMaxFiles) Entries.append(QFile::decodeName(line));
    }
}

void TRecentFiles::Add(const QString& file) {
    // One name a line: a name with a line feed in it is not kept.
    if (file.contains(QLatin1Char('\n'))) return;
    Entries.removeAll(file);
    Entries.prepend(file);
    while (Entries.size() > kMaxFiles) Entries.removeLast();
    QByteArray text;
    for (const QString& entry : Entries) text += QFile::encodeName(entry) + '\n';
    const std::string name = QFile::encodeName(FileName).toStdString();
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    if (!WriteFileAtomically(name, std::string_view(text.constData(), static_cast<std::size_t>(text.size()))))
        throw EInOutError("Unable to write to " + name);
}

}  // namespace korvelin::app
