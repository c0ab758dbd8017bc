// Getting files in and the result out: the command line, drops, Reload, the
// recent files, Save Output As and copying; files refused before formatting;
// a close during a run.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "BigText.h"
#include "Panel.h"
#include "Main.h"
#include "program_fixture.h"

namespace {

// The program is already running when a test body begins. Tests write their sources into a
// directory of their own, open them in the main window and look at the views, the files and the
// messages gathered in Errors.
class TFrmMainIo : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start();
    }
    // The marker tells a file that cannot be opened from an empty one, so a comparison or a check
    // for absence gives a clear answer.
    static QByteArray Read(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    // The name has to be in place before the trigger, since the action asks for it while it runs.
    void SaveAs(const QString& file) {
        NextFile = file;
        FrmMain->SaveOutputAs1->trigger();
    }
};

TEST_F(TFrmMainIo, SaveOutputAsWritesTheFormattedTextWithTheSourcesLineEnds) {
    // Each saved text keeps its source's line ends, in the empty line put before BEGIN as well.
    // The 300 characters of the last case exceed what a view shows on one line, so saving must not
    // take its text from the shortened display.
    const struct {
        const char* name;
        QByteArray source;
        QByteArray saved;
    } cases[] = {
        {"lf.pas", "begin\nx:=1;\nend.\n", "\nBEGIN\nX := 1;\nEND.\n"},
        {"crlf.pas", "begin\r\nx:=1;\r\nend.\r\n", "\r\nBEGIN\r\nX := 1;\r\nEND.\r\n"},
        {"cr.pas", "begin\rx:=1;\rend.\r", "\rBEGIN\rX := 1;\rEND.\r"},
        // Longer than a view's line: saved whole.
        {"long.pas", "{" + QByteArray(300, 'x') + "}\n", "{" + QByteArray(300, 'x') + "}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Write(c.name, c.source));
        const QString target = Dir->filePath(QStringLiteral("out-") + c.name);
        SaveAs(target);
        EXPECT_EQ(Read(target), c.saved);
        // The source has to stay as it was after the output has been written elsewhere.
        EXPECT_EQ(Read(Dir->filePath(QString::fromLatin1(c.name))), c.source);
    }
    EXPECT_EQ(Errors, QStringList());
}

// Only "out" gains the suffix; an existing one is kept, whatever it is. The dialog's FileName
// follows the name really written.
TEST_F(TFrmMainIo, SaveOutputAsAddsPasToANameWithoutASuffix) {
    Open(Write("a.pas", "begin end.\n"));
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{"out", "out.pas"}, {"out.txt", "out.txt"}, {"out.inc", "out.inc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        SaveAs(Dir->filePath(QString::fromLatin1(c.chosen)));
        EXPECT_EQ(FrmMain->SaveDialog1->FileName, Dir->filePath(QString::fromLatin1(c.written)));
        EXPECT_NE(Read(Dir->filePath(QString::fromLatin1(c.written))), "<missing>");
    }
    // The chosen name itself must not have been created beside out.pas.
    EXPECT_EQ(Read(Dir->filePath("out")), "<missing>");
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(TFrmMainIo, SaveOutputAsRefusesTheSourceAndReportsFailures) {
    const QString source = Write("a.pas", "begin end.\n");
    EXPECT_FALSE(FrmMain->SaveOutputAs1->isEnabled());  // nothing formatted yet
    Open(source);
    EXPECT_TRUE(FrmMain->SaveOutputAs1->isEnabled());
    SaveAs(source);
    // Another spelling of the same file: comparing the paths as plain text would miss it and
    // overwrite the source.
    SaveAs(Dir->filePath(QStringLiteral("./a.pas")));
    SaveAs(Dir->filePath(QStringLiteral("missing/out.pas")));
    EXPECT_EQ(Errors, (QStringList{
                          "The output is not saved over its source " + source + ": choose another file",
                          "The output is not saved over its source " + source + ": choose another file",
                          "Unable to write to " + Dir->filePath("missing/out.pas") + ": No such file or directory"}));
    EXPECT_EQ(Read(source), "begin end.\n");
    // Hidden files are listed too, so a temporary file left by a refused or failed save would show
    // up.
    EXPECT_EQ(QDir(Dir->path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.pas", "Korvelin.INI"}));
}

TEST_F(TFrmMainIo, OutputThatLacksTheEndOfTheSourceIsNotSaved) {
    // The length is given because the NUL would end the text early. It stands at byte 11, counted
    // from 0: 6 bytes for "begin" and its line end, then 5 for "x:=1;".
    const QString source = Write("nul.pas", QByteArray("begin\nx:=1;\0y:=2;\nend.\n", 23));
    Open(source);
    SaveAs(Dir->filePath(QStringLiteral("out.pas")));
    EXPECT_EQ(Errors, QStringList{"The output of " + source +
                                  " is not saved: it lacks the end of the source, since the formatting it "
                                  "stopped at a NUL character at byte 11"});
    // The output is refused as a whole, so not even the part before the NUL may reach the disk.
    EXPECT_FALSE(QFile::exists(Dir->filePath(QStringLiteral("out.pas"))));
}

// The ampersand has to come through single, not doubled or swallowed as in a menu text.
TEST_F(TFrmMainIo, CopyPutsTheExactLinesOnTheClipboard) {
    Open(Write("copy.pas", "begin\nx:='a&b';\nend.\n"));
    FrmMain->MmoOut->setFocus();
    QTest::keyClick(FrmMain->MmoOut, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(FrmMain->MmoOut, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "\nBEGIN\nX := 'a&b';\nEND.\n");
    // Lines are counted from 0, so this takes the second line, and its line end is copied with it.
    FrmMain->MmoIn->SelectLines(1, 1);
    FrmMain->MmoIn->CopySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), "x:='a&b';\n");
}

TEST_F(TFrmMainIo, CommandLineOpensItsFile) {
    const QString file = Data("seven_lines.pas");
    // Guarded turns an exception from the opening into a message, as the checks on Errors below
    // rely on. The first argument is the program's own name.
    const auto start = [](const QStringList& arguments) {
        korvelin::app::Guarded([&] { FrmMain->OpenFromCommandLine(arguments); });
    };
    start({"korvelin", file});
    EXPECT_EQ(FrmMain->windowTitle(), "Korvelin light 1.0 ( " + file + " )");
    EXPECT_EQ(FrmMain->MmoOut->Count(), 7);
    start({"korvelin", Dir->filePath("none.pas")});
    start({"korvelin", Dir->path()});
    // Two names are too many even when they are equal; the first is opened and the message says
    // so.
    start({"korvelin", file, file});
    EXPECT_EQ(Errors, (QStringList{"Cannot open file " + Dir->filePath("none.pas") + ": No such file or directory",
                                   "Cannot open file " + Dir->path() + ": Is a directory",
                                   "Korvelin opens one file at a time: only " + file + " is opened"}));
}

// Sent straight to the window, the two events take the place of a real drag. Qt delivers a drop
// only to a widget that accepted the enter event, so its acceptance is checked first.
TEST_F(TFrmMainIo, DroppedFileIsOpened) {
    const QString file = Write("dropped.pas", "begin end.\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint at = FrmMain->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FrmMain, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FrmMain, &drop);
    EXPECT_EQ(FrmMain->windowTitle(), "Korvelin light 1.0 ( " + file + " )");
    EXPECT_EQ(Lines(*FrmMain->MmoOut), (QStringList{"", "BEGIN", "END."}));
}

TEST_F(TFrmMainIo, ReloadSeesTheChangedFile) {
    EXPECT_FALSE(FrmMain->Reload1->isEnabled());
    const QString file = Write("edited.pas", "begin end.\n");
    Open(file);
    // Changes the file behind the window's back; nothing but Reload leads to a second reading.
    Write("edited.pas", "begin x:=1 end.\n");
    FrmMain->Reload1->trigger();
    EXPECT_EQ(Lines(*FrmMain->MmoIn), QStringList{"begin x:=1 end."});
    EXPECT_EQ(Lines(*FrmMain->MmoOut), (QStringList{"", "BEGIN", "X := 1", "END."}));
    EXPECT_EQ(FrmMain->Reload1->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(FrmMain->SaveOutputAs1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
}

// The file is read once: a change while the run goes on reaches neither view.
TEST_F(TFrmMainIo, BothViewsShowTheBytesReadOnce) {
    QByteArray source;
    for (int i = 0; i < 30; ++i) source += "x:=1;\n";
    const QString file = Write("changing.pas", source);
    // The hook runs whenever the program handles messages. Waiting for RunInProgress puts the
    // change after the start of the run; an earlier one would simply be what gets opened.
    OnProcessMessages = [&] {
        if (FrmMain->RunInProgress()) Write("changing.pas", "y:=2;\n");
    };
    Open(file);
    // The file on disk now has a single line, so 30 lines in each view prove that neither went
    // back to it.
    EXPECT_EQ(FrmMain->MmoIn->Count(), 30);
    EXPECT_EQ(FrmMain->MmoOut->Count(), 30);
    EXPECT_EQ(Lines(*FrmMain->MmoOut).last(), "X := 1;");
}

// A multi-line string's lines stand in both panes as in the file, blanks and
// columns too, while the code around them is laid out.
TEST_F(TFrmMainIo, TextBlocksStandAsTheyAreInBothPanes) {
    // The string's second line begins with three blanks and holds a double one, and its closing
    // quotes are indented by one. All of that has to survive while the statement in front of it is
    // broken and put in upper case.
    const QByteArray source = "begin\r\nif a then s := '''\r\n   <b>Hi</b>  there\r\n ''';\r\nend.\r\n";
    Open(Write("block.pas", source));
    EXPECT_EQ(Lines(*FrmMain->MmoIn),
              (QStringList{"begin", "if a then s := '''", "   <b>Hi</b>  there", " ''';", "end."}));
    EXPECT_EQ(Lines(*FrmMain->MmoOut), (QStringList{"", "BEGIN", "IF A THEN", "S := '''",
                                                     "   <b>Hi</b>  there", " ''';", "END."}));
}

TEST_F(TFrmMainIo, RecentFilesKeepTheLastFiveInTheirOwnFile) {
    const std::string settings = SettingsText();
    QStringList files;
    // Prepending leaves the newest first: files[0] is 6.pas, files[2] is 4&b.pas and files[5] is
    // 1.pas. The loop below counts down, so 1.pas is opened first.
    for (const char* name : {"1.pas", "2.pas", "3.pas", "4&b.pas", "5.pas", "6.pas"})
        files.prepend(Write(name, "begin end.\n"));
    for (int i = files.size() - 1; i >= 0; --i) Open(files[i]);
    Open(files[2]);  // again: moves to the top
    QStringList shown;
    for (QAction* item : FrmMain->RecentItems)
        if (item->isVisible()) shown.append(item->text());
    // Reopening 4&b.pas moves it up without a second entry, and 1.pas has dropped out as the
    // sixth. In the menu its ampersand is doubled, because a single one would mark a shortcut
    // letter; the stored list keeps it single.
    EXPECT_EQ(shown, (QStringList{"&1 " + QString(files[2]).replace("&", "&&"), "&2 " + files[0],
                                  "&3 " + files[1], "&4 " + files[3], "&5 " + files[4]}));
    EXPECT_EQ(Read(Dir->filePath(QStringLiteral("korvelin/recent-files"))),
              QFile::encodeName(QStringList{files[2], files[0], files[1], files[3], files[4]}.join('\n') + '\n'));
    // The list has a file of its own, so the settings must not have changed.
    EXPECT_EQ(SettingsText(), settings);
    FrmMain->RecentItems[1]->trigger();
    EXPECT_EQ(FrmMain->windowTitle(), "Korvelin light 1.0 ( " + files[0] + " )");
}

TEST_F(TFrmMainIo, Utf16FilesAreRefusedBeforeFormatting) {
    // Lengths are given because of the NUL bytes. The literal is split after \xFE, since the b
    // that follows would otherwise be taken as another hex digit. The third text has no byte order
    // mark and still has to be recognized.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"le-bom.pas", QByteArray("\xFF\xFE" "b\0e\0g\0i\0n\0", 12)},
        {"be-bom.pas", QByteArray("\xFE\xFF\0b\0e\0g\0i\0n", 12)},
        {"plain-le.pas", QByteArray("b\0e\0g\0i\0n\0 \0e\0n\0d\0.\0", 20)},
    };
    // Something has to be on show first, so that a refused file can be seen to leave it there: 6
    // lines in, 7 out.
    Open(Data("seven_lines.pas"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Errors.clear();
        const QString file = Write(c.name, c.bytes);
        Open(file);
        EXPECT_EQ(Errors, QStringList{"Cannot format " + file +
                                      ": it is UTF-16 text; Korvelin reads 8-bit and UTF-8 text only"});
        EXPECT_EQ(FrmMain->MmoOut->Count(), 7);
        EXPECT_EQ(FrmMain->MmoIn->Count(), 6);
        // The window stays on the file it shows: its title, Reload and Save.
        EXPECT_EQ(FrmMain->windowTitle(), "Korvelin light 1.0 ( " + Data("seven_lines.pas") + " )");
        EXPECT_EQ(FrmMain->OpenDialog1->FileName, Data("seven_lines.pas"));
    }
}

TEST_F(TFrmMainIo, CloseDuringARunStopsItAndClosesTheWindow) {
    QByteArray source;
    for (int i = 0; i < 3000; ++i) source += "x:=1;\n";
    const QString file = Write("big.pas", source);
    // Closes in the middle of the run, when the output has reached 30 of its 3000 lines. If the
    // run did not handle messages at that point, the close would not happen and the count below
    // would be wrong.
    OnProcessMessages = [] {
        if (FrmMain->RunInProgress() && FrmMain->MmoOut->Count() == 30) FrmMain->close();
    };
    Open(file);
    EXPECT_FALSE(FrmMain->RunInProgress());
    EXPECT_EQ(FrmMain->MmoOut->Count(), 30);
    // Gives the close a chance to finish, since it was requested while the run was still active.
    QCoreApplication::processEvents();
    EXPECT_FALSE(FrmMain->isVisible());
    // The output is incomplete, so it must not be offered for saving.
    EXPECT_FALSE(FrmMain->SaveOutputAs1->isEnabled());
}

TEST_F(TFrmMainIo, FontChangeLeavesViewsAndMenuBarAlone) {
    // Both fonts are noted before the change, as the later checks compare against them.
    const QFont menuFont = FrmMain->MainMenu1->font();
    const QFont viewFont = FrmMain->MmoOut->Font();
    NextFont = QFont(QStringLiteral("DejaVu Serif"), 16);
    NextFont.setItalic(true);
    NextFont.setBold(true);
    // The style name is set besides the italic and bold flags, so a view that copied either one
    // would be caught.
    NextFont.setStyleName(QStringLiteral("Bold Italic"));
    // Answers the font dialog with a confirmation; NextFont is what it returns.
    FontConfirmed = true;
    FrmMain->Font1->trigger();
    EXPECT_EQ(FrmMain->PnlInputTitle->font().family(), "DejaVu Serif");
    EXPECT_TRUE(FrmMain->PnlInputTitle->font().italic());
    for (const korvelin::TBigText* view : {FrmMain->MmoIn, FrmMain->MmoOut}) {
        EXPECT_EQ(view->Font(), viewFont);
        EXPECT_FALSE(view->Font().italic());
        EXPECT_EQ(view->Font().weight(), QFont::Normal);
    }
    EXPECT_EQ(FrmMain->MainMenu1->font(), menuFont);
    EXPECT_FALSE(FrmMain->MainMenu1->font().italic());
    // The menu bar must still use the application's font for its kind of widget, not merely the
    // one it had a moment ago.
    EXPECT_EQ(FrmMain->MainMenu1->font().family(), QApplication::font(FrmMain->MainMenu1).family());
}

}  // namespace
