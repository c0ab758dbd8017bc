// The example: its file, where it lives, and the output the dialog shows.
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TFrmOptions_fixture.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // The text stands in for the contents, so a comparison fails and shows the reason.
    if (!file.open(QIODevice::ReadOnly)) return "(cannot read)";
    return file.readAll();
}

// Makes a directory the current one for the length of a test.
class CurrentDirectory {
public:
    // The old directory is remembered before the change, since members are initialised ahead of
    // the constructor's body.
    explicit CurrentDirectory(const QString& path) : Previous(QDir::currentPath()) {
        QDir::setCurrent(path);
    }
    // Runs on every way out of the test, including the early return of a failed ASSERT, so later
    // tests find the directory they expect.
    ~CurrentDirectory() { QDir::setCurrent(Previous); }

private:
    QString Previous;
};

}  // namespace

TEST_F(TFrmOptionsTest, ExampleFileHoldsTheThirteenLinesEndedByCrLf) {
    TFrmOptions& d = Open(kShowcaseOptions);
    // Opening the page formats the example. The file is read after that, so the check also covers
    // that formatting leaves its source unchanged.
    ClickTab("Predefined types");
    EXPECT_EQ(QFileInfo(d.ExampleFileName).fileName(), "eks.pas");
    EXPECT_EQ(ReadAll(d.ExampleFileName),
              QByteArray("(* Eksample file korvelin  light ver 1.0 *)\r\n"
                         "unit ShowHow;\r\n"
                         "uses WinTypes, WinProcs;\r\n"
                         "  \r\n"
                         "type  \r\n"
                         "  Pint = ^Integer \r\n"
                         "  \r\n"
                         "var  \r\n"
                         "begin  \r\n"
                         "if a=b then begin  \r\n"
                         " a:= b end;  \r\n"
                         "end;  \r\n"
                         "end.  \r\n"));
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(TFrmOptionsTest, ExampleFileNeverTouchesTheCurrentDirectory) {
    QTemporaryDir user;
    ASSERT_TRUE(user.isValid());
    // A user's file with the same name as the example, in the directory that is about to become
    // the current one.
    QFile mine(user.filePath("eks.pas"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("program Mine;\r\n");
    mine.close();
    // Declared after user and therefore destroyed before it: the current directory is left before
    // the temporary one is removed.
    const CurrentDirectory inUser(user.path());

    TFrmOptions& d = Create({});
    // Taken now because d no longer exists after the reset below.
    const QString privateDir = QFileInfo(d.ExampleFileName).absolutePath();
    EXPECT_NE(privateDir, QFileInfo(user.path()).absoluteFilePath());
    EXPECT_EQ(ReadAll(user.filePath("eks.pas")), QByteArray("program Mine;\r\n"));
    EXPECT_EQ(QDir(user.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"eks.pas"});

    // The private directory belongs to the dialog and has to go when the dialog does.
    Dialog.reset();
    EXPECT_FALSE(QFileInfo::exists(privateDir));
}

TEST_F(TFrmOptionsTest, UnwritableExampleDirectoryIsReportedAndTheOutputStaysEmpty) {
    // Two levels are missing, so creating the file in it must fail.
    const QString dir = QDir::tempPath() + "/korvelin-no-such-directory/deeper";
    TFrmOptions& d = Create(kShowcaseOptions, dir);
    EXPECT_EQ(Errors, QStringList{"Cannot create file " + dir + "/eks.pas"});
    d.show();
    ClickTab("Predefined types");
    // The input view is filled from the lines in memory and does not need the file. The formatter
    // does, so the output stays empty.
    EXPECT_EQ(d.MmoIn->Lines(), d.ExampleLines);
    EXPECT_EQ(d.MmoOut->Count(), 0);
    // The failure was reported when the dialog was created. Choosing a page does not report it
    // again.
    EXPECT_EQ(Errors.size(), 1);
}

TEST_F(TFrmOptionsTest, ExampleFileRemovedAfterStartLeavesTheOutputEmpty) {
    TFrmOptions& d = Open(kShowcaseOptions);
    // The file is written on creation and read when a page is chosen, so removing it in between
    // leaves nothing to format. Unlike a failed write, this is not reported.
    ASSERT_TRUE(QFile::remove(d.ExampleFileName));
    ClickTab("Predefined types");
    EXPECT_EQ(d.MmoOut->Count(), 0);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(TFrmOptionsTest, ShowcaseOptionsGiveTheFourteenLines) {
    TFrmOptions& d = Open(kShowcaseOptions);
    ClickTab("Predefined types");
    // Thirteen lines of input give fourteen of output, as the formatter drops the blank lines and
    // breaks others in two.
    EXPECT_EQ(d.MmoOut->Lines(), kShowcaseOutput);
}

TEST_F(TFrmOptionsTest, OutputLineIsCutAt255Characters) {
    TFrmOptions& d = Create({});
    // The output functions are called directly, without a run. Of the 300 characters in the first
    // two calls 255 are kept, so 55 of the b's remain and the "c" is lost altogether.
    d.WriteText(std::string(200, 'a'), korvelin::ClassIdentifier);
    d.WriteText(std::string(100, 'b'), korvelin::ClassIdentifier);
    d.WriteText("c", korvelin::ClassSymbol);
    d.WriteNewLine();
    // An empty text still makes a line of its own, and the limit starts afresh after each new
    // line, so "next" comes through whole.
    d.WriteText("", korvelin::ClassLayout);
    d.WriteNewLine();
    d.WriteText("next", korvelin::ClassIdentifier);
    d.WriteNewLine();
    EXPECT_EQ(d.MmoOut->Lines(), QStringList({QString(200, 'a') + QString(55, 'b'), "", "next"}));
}

// The private directory is made only under a temporary directory that
// exists (and is named absolutely); else the user is told, and no eks.pas is
// written anywhere.
TEST_F(TFrmOptionsTest, NoExampleDirectoryWithoutATemporaryDirectory) {
    const QByteArray saved = qgetenv("TMPDIR");
    // The first is a full path that does not exist, the second is not a full path. Both must be
    // refused with the same message.
    for (const char* temporary : {"/nonexistent-korvelin-tmp", "relative-tmp"}) {
        SCOPED_TRACE(temporary);
        // The list is compared as a whole, so the message of the previous round must not remain in
        // it.
        Errors.clear();
        qputenv("TMPDIR", temporary);
        TFrmOptions& d = Create(kShowcaseOptions);
        EXPECT_EQ(Errors, QStringList{QStringLiteral("Cannot make a directory for the example: the temporary "
                                                     "directory \"%1\" is not the full path of an existing directory").arg(temporary)});
        EXPECT_TRUE(d.ExampleFileName.isEmpty());
        // The example text itself does not depend on the directory and is complete all the same.
        EXPECT_EQ(d.ExampleLines.size(), 13);
        Dialog.reset();
    }
    qputenv("TMPDIR", saved);
    // With a relative or empty path the file could have landed in the current directory.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("eks.pas")));
}
