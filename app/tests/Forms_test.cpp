// Start-up: the four windows, the settings read by the main window's
// creation, the small windows, and the end of the message loop.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "About.h"
#include "BigText.h"
#include "Debug.h"
#include "Frmopt.h"
#include "errors.h"
#include "Main.h"
#include "program_fixture.h"

namespace {

using Forms = ProgramTest;

TEST_F(Forms, FourWindowsEachReachedByItsReference) {
    Start();
    // ASSERT ends the test at a null reference, before the visibility checks below would go
    // through it.
    ASSERT_NE(FrmMain, nullptr);
    ASSERT_NE(FrmOptions, nullptr);
    ASSERT_NE(FrmAboutBox, nullptr);
    ASSERT_NE(FrmDebug, nullptr);
    EXPECT_TRUE(FrmMain->isVisible());
    EXPECT_FALSE(FrmOptions->isVisible());
    EXPECT_FALSE(FrmAboutBox->isVisible());
    EXPECT_FALSE(FrmDebug->isVisible());
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(Forms, StartReadsTheSettingsFile) {
    // The file must be stored before Start, because the main window reads it while it is being
    // created.
    StoreSettings(
        "[Font]\nName=Arial\nSize=11\n[View]\nInOut=1\nWidth=700\nheight=500\nLeft=-2000\ntop=5\n"
        "[Options]\ncase_reserved_word=257\nnumber_of_indents=200\nlanguage_version=3\n");
    Start();
    EXPECT_EQ(FrmMain->font().family(), "Arial");
    EXPECT_EQ(FrmMain->font().pointSize(), 11);
    // The frame as stored, but moved onto the screen.
    EXPECT_EQ(FrmMain->frameGeometry(), QRect(0, 5, 700, 500));
    // 257 is 256 + 1 and keeps only its low eight bits, so the first option is 1. The six options
    // that the file leaves out read as 0.
    EXPECT_EQ(FrmMain->CurrentOptions, (korvelin::FormatOptions{1, 0, 0, 0, 0, 200, 0, 0, 3}));
    EXPECT_TRUE(FrmMain->Both1->isChecked());  // InOut is not read
    EXPECT_TRUE(Errors.isEmpty());
}

// The width is applied before the options are read, so 640 stays although case_identifier=7 is
// refused. The three options ahead of it are absent and read as 0, and spacing=1 comes after it
// and is not reached.
TEST_F(Forms, RangeErrorInTheSettingsIsShownAndTheWindowCreated) {
    StoreSettings("[Font]\nName=Arial\nSize=11\n[View]\nWidth=640\n[Options]\ncase_identifier=7\nspacing=1\n");
    Start();
    EXPECT_EQ(Errors, QStringList{"Range check error"});
    EXPECT_EQ(FrmMain->frameGeometry().width(), 640);
    EXPECT_EQ(FrmMain->CurrentOptions, korvelin::FormatOptions{});
    EXPECT_NE(FrmDebug, nullptr);
}

// The user's configuration directory ($XDG_CONFIG_HOME) then holds the file.
TEST_F(Forms, UnwritableProgramDirectoryAtFirstStart) {
    // A directory that does not exist fails the write test in LocateSettings, which then turns to
    // the configuration directory.
    ProgramDirectory = Dir->filePath(QStringLiteral("missing")) + QLatin1Char('/');
    Start();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    // With no file yet, ReadSettings writes the window's own values and reads those back. The
    // frame therefore stays as designed instead of becoming the fallback 300 by 300 at 1, 1.
    EXPECT_EQ(FrmMain->frameGeometry(), QRect(351, 124, 526, 341));
    EXPECT_EQ(FrmMain->CurrentOptions, korvelin::FormatOptions{});
    EXPECT_TRUE(QFileInfo::exists(Dir->filePath(QStringLiteral("korvelin/Korvelin.INI"))));
    EXPECT_FALSE(QFileInfo::exists(ProgramDirectory));
}

TEST_F(Forms, DebugWindowAsDesigned) {
    Start();
    EXPECT_EQ(FrmDebug->windowTitle(), "Debug For devolopment only. ");
    EXPECT_EQ(FrmDebug->size(), QSize(388, 179));
    EXPECT_EQ(FrmDebug->MmoDebug->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(FrmDebug->MmoDebug->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(FrmDebug->MmoDebug->isReadOnly());
    // Made larger, the memo grows with it.
    FrmDebug->resize(700, 500);
    FrmDebug->show();
    // The layout takes up the new size while events are processed, so the memo's height can be
    // checked only after this.
    QCoreApplication::processEvents();
    EXPECT_EQ(FrmDebug->size(), QSize(700, 500));
    EXPECT_GT(FrmDebug->MmoDebug->height(), 400);
    FrmDebug->hide();
    // The closing is arranged before the trigger, which does not return until the modal window is
    // closed.
    CloseNextModal([] { FrmDebug->reject(); });
    FrmMain->Debug1->trigger();
    EXPECT_FALSE(FrmDebug->isVisible());
}

TEST_F(Forms, AboutBoxAsDesigned) {
    Start();
    EXPECT_EQ(FrmAboutBox->windowTitle(), "About  Korvelin");
    EXPECT_EQ(FrmAboutBox->size(), QSize(298, 213));
    EXPECT_EQ(FrmAboutBox->ProductName->text(), "Korvelin");
    EXPECT_EQ(FrmAboutBox->Version->text(), "Version:  1.01 ");
    EXPECT_EQ(FrmAboutBox->Label1->text(), "12 May 1997");
    EXPECT_EQ(FrmAboutBox->ProgramIcon->geometry(), QRect(8, 8, 41, 33));
    EXPECT_EQ(FrmAboutBox->ProgramIcon->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(FrmAboutBox->OKButton->geometry(), QRect(111, 178, 77, 27));
    CloseNextModal([] { FrmAboutBox->OKButton->click(); });
    FrmMain->About1->trigger();
    EXPECT_FALSE(FrmAboutBox->isVisible());
}

TEST_F(Forms, ExitEndsTheMessageLoopWithoutSaving) {
    Start();
    const std::string settings = SettingsText();
    // Makes the window differ from the stored frame, so that a save on exit would show in the
    // settings text.
    FrmMain->resize(700, 500);
    // The timer fires only once exec is running; a Qt loop that has not started yet cannot be
    // ended.
    QTimer::singleShot(0, [] { FrmMain->Exit1->trigger(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(SettingsText(), settings);
}

// Exit stops the run at once (a big file would keep it going for long); the
// loop ends when the run has returned.
TEST_F(Forms, ExitDuringARunStopsItAndEndsTheProgram) {
    Start();
    OnProcessMessages = [] {
        // Messages can also be processed outside a run, so the check limits the exit to calls made
        // from within one.
        if (FrmMain->RunInProgress()) FrmMain->Exit1->trigger();
    };
    NextFile = Data("seven_lines.pas");
    QTimer::singleShot(0, [] { FrmMain->Open1->trigger(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(FrmMain->MmoOut->Count(), 3);
    EXPECT_FALSE(FrmMain->RunInProgress());
}

TEST_F(Forms, ExceptionLeavingAnEventIsShownAndTheLoopGoesOn) {
    Start();
    struct Thrower : QObject {
        bool event(QEvent*) override { throw korvelin::EInOutError("Disk full"); }
    } thrower;
    // The event queue takes ownership of the event, so it is made with new and not deleted here.
    // The exception leaves the handler during processEvents and has to be caught on the way, or
    // the check below would not be reached.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(Errors, QStringList{"Disk full"});
}

}  // namespace
