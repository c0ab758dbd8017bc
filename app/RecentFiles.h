#pragma once
// The last files opened, most recent first, kept between runs in a small file
// of the program's own in the user's configuration directory (never in the
// settings file, which only Save Options writes).
#include <QString>
#include <QStringList>

namespace korvelin::app {

class TRecentFiles {
public:
    static constexpr int kMaxFiles = 5;

    // The list's file: "korvelin/recent-files" under the user's configuration
    // directory.
    static QString DefaultFileName();

    explicit TRecentFiles(QString fileName = DefaultFileName());

    const QStringList& Files() const { return Entries; }

    // Puts file first, drops an older entry of it and the sixth, and stores
    // the list. EInOutError "Unable to write to <file>" when it cannot be
    // stored; the list in memory has the file first all the same.
    void Add(const QString& file);

private:
    QString FileName;
    QStringList Entries;
};

}  // namespace korvelin::app
