// The main window's components, view modes, pane widths, font and settings.
#include <QAction>
#include <QFile>
#include <QTextBrowser>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>

#include <string>
#include <utility>
#include <vector>

#include "BigText.h"
#include "Help.h"
#include "Main.h"
#include "Panel.h"
#include "WindowPlacement.h"
#include "program_fixture.h"

namespace {

// Starts the window without stored settings, so a test here sees the first start's frame, fonts
// and view mode unless it changes them.
class TFrmMainView : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start();
    }
    // Ticked items of the View menu, and which panes are shown.
    static std::string Mode() {
        // Three ticks and two panes in one string, as in "I-- in -" for the input alone, so a tick
        // that disagrees with the shown pane fails the same comparison. isHidden asks for the
        // pane's own state and not whether its parents are on screen.
        std::string mode;
        mode += FrmMain->Input1->isChecked() ? "I" : "-";
        mode += FrmMain->Output1->isChecked() ? "O" : "-";
        mode += FrmMain->Both1->isChecked() ? "B" : "-";
        mode += FrmMain->PnlIn->isHidden() ? " -" : " in";
        mode += FrmMain->PnlOut->isHidden() ? " -" : " out";
        return mode;
    }
};

TEST_F(TFrmMainView, MenuAsDesigned) {
    std::vector<std::string> items;
    // Lists a menu by object name and caption and its visible items below it, indented by two
    // blanks, with "-" for a separator. The whole list is compared, so a new, moved or renamed
    // item needs a change here.
    for (QAction* menu : FrmMain->MainMenu1->actions()) {
        items.push_back(menu->menu()->objectName().toStdString() + " " + menu->text().toStdString());
        for (QAction* item : menu->menu()->actions())
            if (item->isVisible())
                items.push_back("  " + item->objectName().toStdString() + " " +
                            (item->isSeparator() ? std::string("-") : item->text().toStdString()));
    }
    EXPECT_EQ(items, (std::vector<std::string>{
                         "File1 &File", "  Open1 &Open", "  Reload1 Reload",
                         "  SaveOutputAs1 Save Output As...", "  N1 -", "  Exit1 E&xit",
                         "Options1 &Options", "  CodeStyle1 &Code Style", "  N4 -", "  Font1 &Font",
                         "  SaveOptions1 &Save Options",
                         "View1 &View", "  Input1 &Input", "  Output1 &Output", "  Both1 &Both", "  N6 -",
                         "  LineNumbers1 &Line Numbers", "  SyncScroll1 &Synchronized Scrolling", "  N7 -",
                         "  ZoomIn1 Zoom &In", "  ZoomOut1 Zoom &Out", "  ZoomReset1 &Reset Zoom", "  N3 -",
                         "  Debug1 Debug",
                         "Search1 &Search", "  Find1 &Find...", "  FindNext1 Find &Next", "  N8 -",
                         "  NextChange1 Next &Change", "  PreviousChange1 &Previous Change",
                         "Help1 &Help", "  Help2 Help", "  N2 -", "  About1 &About"}));
    EXPECT_EQ(Mode(), "--B in out");
}

TEST_F(TFrmMainView, SpeedButtonsAndPanesAsDesigned) {
    const std::pair<QToolButton*, const char*> hints[] = {{FrmMain->SpBOpen, "Open"},
                                                          {FrmMain->SpBReload, "Reload"},
                                                          {FrmMain->SpBSave, "Save Output As"},
                                                          {FrmMain->SpBInput, "Input"},
                                                          {FrmMain->SpBOutput, "Output"},
                                                          {FrmMain->SpBBoth, "Input and Output"}};
    for (const auto& [button, hint] : hints) EXPECT_EQ(button->toolTip(), hint);
    EXPECT_EQ(FrmMain->SpBOpen->iconSize(), QSize(19, 19));
    EXPECT_EQ(FrmMain->SpBInput->iconSize(), QSize(24, 24));
    EXPECT_EQ(FrmMain->SpBOutput->iconSize(), QSize(24, 24));
    EXPECT_EQ(FrmMain->SpBBoth->iconSize(), QSize(42, 24));
    EXPECT_EQ(FrmMain->SpBBoth->geometry(), QRect(80, 1, 46, 27));
    EXPECT_EQ(FrmMain->PnlInputTitle->Caption(), "Input");
    EXPECT_EQ(FrmMain->PnlOutputTitle->Caption(), "Output");
    EXPECT_EQ(FrmMain->PnlSpeedKeys->height(), 30);
    EXPECT_EQ(FrmMain->PnlInputTitle->height(), 25);
    EXPECT_EQ(FrmMain->PnlOutputTitle->height(), 24);
    EXPECT_EQ(FrmMain->MmoIn->Font().family(), "Courier");
    // The views have a font of their own, given in pixels; 13 is the size without zoom.
    EXPECT_EQ(FrmMain->MmoIn->Font().pixelSize(), 13);
    EXPECT_EQ(FrmMain->MmoOut->ScrollBars(), korvelin::ssBoth);
    EXPECT_EQ(FrmMain->OpenDialog1->Filters,
              (QStringList{"Pascal sources (*.pas *.pp *.inc *.dpr *.lpr *.dpk)", "All files (*)"}));
    EXPECT_EQ(FrmMain->OpenDialog1->SelectedFilter, "Pascal sources (*.pas *.pp *.inc *.dpr *.lpr *.dpk)");
    // Every button shows its picture; no panel stands empty.
    for (QToolButton* button : FrmMain->PnlSpeedKeys->findChildren<QToolButton*>())
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    EXPECT_TRUE(FrmMain->PnlOptions->isHidden());
}

TEST_F(TFrmMainView, FirstStartWindowAndCaption) {
    EXPECT_EQ(FrmMain->windowTitle(), "Korvelin light 1.0");
    EXPECT_EQ(FrmMain->frameGeometry(), QRect(351, 124, 526, 341));
    EXPECT_EQ(FrmMain->font().family(), "Courier New");
    EXPECT_EQ(FrmMain->font().pointSize(), 9);
    // An odd width can't be halved, so the panes may differ by one pixel.
    EXPECT_LE(std::abs(FrmMain->PnlIn->width() - FrmMain->PnlOut->width()), 1);
}

TEST_F(TFrmMainView, ViewModes) {
    const std::pair<QAction*, const char*> steps[] = {
        {FrmMain->Both1, "--B in out"},  // already ticked: nothing
        {FrmMain->Input1, "I-- in -"},
        {FrmMain->Input1, "I-- in -"},
        {FrmMain->Output1, "-O- - out"},
        {FrmMain->Both1, "--B in out"},
    };
    // A step starts from the mode the step before left. Input1 comes twice because triggering a
    // ticked item must leave it ticked and the pane shown.
    for (const auto& [item, mode] : steps) {
        item->trigger();
        EXPECT_EQ(Mode(), mode) << item->objectName().toStdString();
    }
}

TEST_F(TFrmMainView, InputOnlyFillsTheMainPaneAndBothHalvesIt) {
    SetFrameSize(600, 400);
    EXPECT_EQ(FrmMain->SplMain->geometry(), FrmMain->PnlMain->contentsRect());
    FrmMain->SpBInput->click();
    // A pane's geometry is in the splitter's coordinates, so it is compared with rect(), which
    // starts at 0, 0. With one pane shown neither the other pane nor the handle takes room.
    EXPECT_EQ(FrmMain->PnlIn->geometry(), FrmMain->SplMain->rect());
    FrmMain->SpBOutput->click();
    EXPECT_EQ(FrmMain->PnlOut->geometry(), FrmMain->SplMain->rect());
    FrmMain->SpBBoth->click();
    EXPECT_LE(std::abs(FrmMain->PnlIn->width() - FrmMain->PnlOut->width()), 1);
    // QRect::right() is left + width - 1, the last pixel inside, so the next free pixel is one
    // further; the output pane follows after the handle. The comparison below needs no such step
    // as both sides use right().
    EXPECT_EQ(FrmMain->PnlOut->x(), FrmMain->PnlIn->geometry().right() + 1 + FrmMain->SplMain->handleWidth());
    EXPECT_EQ(FrmMain->PnlOut->geometry().right(), FrmMain->SplMain->rect().right());
}

TEST_F(TFrmMainView, ViewModeKeepsTheLines) {
    NextFile = Data("two_lines.pas");
    FrmMain->Open1->trigger();
    // Output hides the input pane and Both brings it back; the lines of both views have to outlast
    // that.
    FrmMain->Output1->trigger();
    FrmMain->Both1->trigger();
    EXPECT_EQ(Lines(*FrmMain->MmoOut), (QStringList{"{one}", "{two}"}));
    EXPECT_EQ(Lines(*FrmMain->MmoIn), (QStringList{"{one}", "{two}"}));
}

TEST_F(TFrmMainView, ResizeHalvesTheWindowForTheInputPane) {
    SetFrameSize(300, 341);
    EXPECT_LE(std::abs(FrmMain->PnlIn->width() - FrmMain->PnlOut->width()), 1);
    SetFrameSize(900, 341);
    EXPECT_LE(std::abs(FrmMain->PnlIn->width() - FrmMain->PnlOut->width()), 1);
}

TEST_F(TFrmMainView, FontReachesThePanesNotTheViews) {
    // Both are the font dialog's answer and have to be set before the trigger asks for it.
    NextFont = QFont(QStringLiteral("Arial"), 20);
    FontConfirmed = true;
    FrmMain->Font1->trigger();
    EXPECT_EQ(FrmMain->PnlInputTitle->font().family(), "Arial");
    EXPECT_EQ(FrmMain->PnlOutputTitle->font().pointSize(), 20);
    // The font goes to the caption bars through the window, while the code views keep Courier at
    // 13 pixels and the menu bar doesn't take Arial either.
    EXPECT_EQ(FrmMain->MmoIn->Font().family(), "Courier");
    EXPECT_EQ(FrmMain->MmoOut->Font().pixelSize(), 13);
    EXPECT_EQ(FrmMain->FontDialog1->Font, NextFont);  // offered first next time
    EXPECT_NE(FrmMain->MainMenu1->font().family(), "Arial");
    FrmMain->SaveOptions1->trigger();
    EXPECT_NE(SettingsText().find("[Font]\nName=Arial\nSize=20\n"), std::string::npos) << SettingsText();
}

TEST_F(TFrmMainView, FontDialogCancelledChangesNothing) {
    FontConfirmed = false;
    FrmMain->Font1->trigger();
    EXPECT_EQ(FrmMain->font().family(), "Courier New");
}

TEST_F(TFrmMainView, SaveOptionsWritesTheViewMode) {
    const std::pair<QAction*, const char*> modes[] = {
        {FrmMain->Output1, "InOut=2"}, {FrmMain->Input1, "InOut=1"}, {FrmMain->Both1, "InOut=3"}};
    for (const auto& [item, line] : modes) {
        item->trigger();
        FrmMain->SaveOptions1->trigger();
        // InOut must be the first key after [View] for this to match. The file is saved again in
        // each step, so 2, 1 and 3 are read in turn.
        EXPECT_NE(SettingsText().find(std::string("[View]\n") + line + "\n"), std::string::npos) << line;
    }
}

TEST_F(TFrmMainView, SaveOptionsWritesTheWindowAndTheOptions) {
    SetFrameSize(640, 480);
    FrmMain->move(20, 30);
    // The nine values stand in the order of the [Options] keys: 200 is the sixth and comes out as
    // number_of_indents=200, the last 3 as language_version=3.
    FrmMain->CurrentOptions = korvelin::FormatOptions{2, 2, 2, 2, 0, 200, 0, 0, 3};
    FrmMain->SaveOptions1->trigger();
    // The complete text is compared, so order, blank lines and key spelling count. With the layout
    // untouched the file has no [Layout] section; Splitter=500 is half of the panes' width in
    // thousandths.
    EXPECT_EQ(SettingsText(),
              "[Font]\nName=Courier New\nSize=9\n\n\n"
              "[View]\nInOut=3\nWidth=640\nheight=480\nLeft=20\ntop=30\nZoom=0\nSplitter=500\nSyncScroll=1\n\n\n"
              "[Options]\ncase_reserved_word=2\ncase_std_directive=2\ncase_predef_type=2\n"
              "case_identifier=2\nspace_or_tab=0\nnumber_of_indents=200\nspacing=0\nnewlining=0\n"
              "language_version=3\n");
    EXPECT_TRUE(Errors.isEmpty());
}

// Neither the program's directory nor the user's configuration directory
// (a file in its place) takes the file.
TEST_F(TFrmMainView, SaveOptionsFailureIsShown) {
    // Both settings belong to the whole process, so they are put back at the end, or later tests
    // would write to the wrong place. EXPECT_EQ, unlike ASSERT_EQ, goes on after a failure and
    // lets that happen.
    const QString directory = ProgramDirectory;
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    ProgramDirectory = Dir->filePath(QStringLiteral("missing")) + QLatin1Char('/');
    const QString blocked = Dir->filePath(QStringLiteral("blocked"));
    // Opening for writing creates an empty file, and the temporary QFile closes it. A directory
    // can't be made below a file, so the second place fails as well, and it is the one the message
    // names.
    QFile(blocked).open(QIODevice::WriteOnly);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocked));
    FrmMain->SaveOptions1->trigger();
    EXPECT_EQ(Errors, QStringList{"Unable to write to " + blocked + "/korvelin/Korvelin.INI"});
    ProgramDirectory = directory;
    qputenv("XDG_CONFIG_HOME", config);
}

TEST_F(TFrmMainView, HelpShowsTheReadmesSectionOnTheProgram) {
    // None beside the program in the test's directory: the built-in copy.
    FrmMain->Help2->trigger();
    // Help is not modal: trigger() has returned while its window stays open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    auto* help = FrmMain->findChild<QTextBrowser*>(QStringLiteral("TxtHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->toPlainText().startsWith("The program\n"));
    EXPECT_TRUE(help->toPlainText().contains("File > Open (Ctrl+O)"));
    // Just the one section is shown: its heading appears without the marks, and another section's
    // title must be missing.
    EXPECT_FALSE(help->toPlainText().contains("The command-line formatter"));
    EXPECT_TRUE(Errors.isEmpty());

    // One installed beside the program comes first.
    QFile readme(ProgramDirectory + "README.md");
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.write("# Korvelin\n\n## The program\n\nBeside it.\n\n## Next\n\nNot this.\n");
    readme.close();
    // The section runs from its ## heading up to the next one. The # title before it and the blank
    // line at its end are dropped, and one line end remains.
    EXPECT_EQ(korvelin::app::ProgramHelpText(ProgramDirectory), "## The program\n\nBeside it.\n");
}

}  // namespace

namespace {

// The stored frame on a screen whose available area is 0, 0, 1280 x 1000.
TEST(WindowPlacement, FrameFitsTheScreen) {
    const QRect screen(0, 0, 1280, 1000);
    // In the third case 1000 + 526 passes 1280, so x becomes 1280 - 526 = 754, and y 1000 - 341 =
    // 659. A size over the screen is cut to 1280 by 1000, which leaves 0, 0 as the sole place for
    // it, and -5 by 0 is raised to 1 by 1.
    const struct {
        QRect stored;
        QRect placed;
    } cases[] = {
        {{351, 124, 526, 341}, {351, 124, 526, 341}},    // fits: as stored
        {{-2000, 5, 700, 500}, {0, 5, 700, 500}},        // off to the left
        {{1000, 900, 526, 341}, {754, 659, 526, 341}},   // over the right and bottom edges
        {{1, 1, 32767, 32767}, {0, 0, 1280, 1000}},      // larger than the screen
        {{10, 10, -5, 0}, {10, 10, 1, 1}},               // no size at all
    };
    for (const auto& c : cases) {
        // The stored x differs from case to case, so it names the failing one.
        SCOPED_TRACE(c.stored.x());
        EXPECT_EQ(korvelin::app::FitToScreen(c.stored, screen), c.placed);
    }
}

TEST_F(ProgramTest, HugeStoredWindowIsMadeToFitTheScreen) {
    StoreSettings("[Font]\nName=Arial\nSize=11\n[View]\nWidth=32767\nheight=32767\nLeft=1\ntop=1\n");
    // The same rule through a whole start: the stored 32767 by 32767 at 1, 1 ends as the screen's
    // available area.
    Start();
    EXPECT_EQ(FrmMain->frameGeometry(), FrmMain->screen()->availableGeometry());
}

}  // namespace
