// Reviewing a formatting: changed lines marked in both panes, the panes
// scrolling together, going from change to change, finding text, where the
// panes stand after a run, and the zoom of the code font.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSplitter>
#include <QTest>

#include <vector>

#include "BigText.h"
#include "Main.h"
#include "Panel.h"
#include "program_fixture.h"

namespace {

// Upper case, no indentation: the options of a first start.
const QByteArray kSource =
    "PROGRAM P;\n"
    "BEGIN\n"
    "A:=1;\n"
    "B := 2;\n"
    "IF A = B THEN BEGIN C := 3 END;\n"
    "END.\n";

// SetUp starts the window before the test body runs, so a test that needs stored settings can't
// use this fixture: it takes ProgramTest, stores them and calls Start itself.
class TFrmMainReview : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start();
    }
    // One flag per line from first to last, so comparing the whole vector checks the number of
    // lines as well as the marks.
    static std::vector<bool> Marks(const korvelin::TBigText& view) {
        std::vector<bool> marks;
        for (std::int32_t i = 0; i < view.Count(); ++i) marks.push_back(view.LineMarked(i));
        return marks;
    }
    // 200 unchanged lines, the 51st split in four by the formatting.
    QString LongSource() {
        QByteArray text;
        for (int i = 1; i <= 200; ++i) text += i == 51 ? "IF A = B THEN BEGIN C := 3 END;\n" : "A := 1;\n";
        return Write("long.pas", text);
    }
};

TEST_F(TFrmMainReview, ChangedLinesAreMarkedInBothPanes) {
    Open(Write("review.pas", kSource));
    EXPECT_EQ(Lines(*FrmMain->MmoOut), (QStringList{"PROGRAM P;", "BEGIN", "A := 1;", "B := 2;", "IF A = B THEN",
                                                    "BEGIN", "C := 3", "END;", "END."}));
    EXPECT_EQ(FrmMain->OutputLineMap(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 5, 5, 5, 6, 6}));
    EXPECT_EQ(Marks(*FrmMain->MmoIn), (std::vector<bool>{false, false, true, false, true, false}));
    EXPECT_EQ(Marks(*FrmMain->MmoOut), (std::vector<bool>{false, false, true, false, true, true, true, true, false}));
    EXPECT_TRUE(FrmMain->MmoIn->ShowMarks());
    EXPECT_TRUE(FrmMain->MmoOut->LineNumbers());
    FrmMain->LineNumbers1->trigger();
    EXPECT_FALSE(FrmMain->MmoIn->LineNumbers());
    EXPECT_FALSE(FrmMain->MmoOut->LineNumbers());
}

TEST_F(TFrmMainReview, F7AndShiftF7GoFromChangeToChange) {
    Open(Write("review.pas", kSource));
    FrmMain->MmoOut->setFocus();
    const struct {
        QAction* action;
        std::int32_t output;  // the line selected in the output pane
        std::int32_t input;   // and its source line, selected beside it
    } steps[] = {
        {FrmMain->NextChange1, 2, 2},
        {FrmMain->NextChange1, 4, 4},
        {FrmMain->NextChange1, 4, 4},  // no later change: stays
        {FrmMain->PreviousChange1, 2, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action->objectName().toStdString());
        step.action->trigger();
        EXPECT_EQ(FrmMain->MmoOut->SelectionFirst(), step.output);
        EXPECT_EQ(FrmMain->MmoIn->SelectionFirst(), step.input);
    }
    EXPECT_EQ(FrmMain->NextChange1->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(FrmMain->PreviousChange1->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F7));
}

TEST_F(TFrmMainReview, PanesScrollTogetherByTheLineMap) {
    Open(LongSource());
    ASSERT_EQ(FrmMain->MmoOut->Count(), 203);
    FrmMain->MmoIn->ScrollTo(0, 100);
    EXPECT_EQ(FrmMain->MmoOut->VertPos(), 103);
    FrmMain->MmoOut->ScrollTo(0, 52);  // inside the split line
    EXPECT_EQ(FrmMain->MmoIn->VertPos(), 50);
    FrmMain->MmoOut->ScrollTo(0, 20);
    EXPECT_EQ(FrmMain->MmoIn->VertPos(), 20);
    FrmMain->SyncScroll1->trigger();
    EXPECT_FALSE(FrmMain->SyncScroll1->isChecked());
    // With the panes coupled this would take the output to 123; it stays at 20.
    FrmMain->MmoIn->ScrollTo(0, 120);
    EXPECT_EQ(FrmMain->MmoOut->VertPos(), 20);
}

TEST_F(TFrmMainReview, RunsShowTheTopAndReloadThePlaceBefore) {
    Open(LongSource());
    EXPECT_EQ(FrmMain->MmoIn->VertPos(), 0);
    EXPECT_EQ(FrmMain->MmoOut->VertPos(), 0);
    FrmMain->MmoIn->ScrollTo(0, 100);
    // Reload runs the same file again and brings back the place, where Open goes to the top even
    // for a file of the same name.
    FrmMain->Reload1->trigger();
    EXPECT_EQ(FrmMain->MmoIn->VertPos(), 100);
    EXPECT_EQ(FrmMain->MmoOut->VertPos(), 103);
    Open(LongSource());
    EXPECT_EQ(FrmMain->MmoIn->VertPos(), 0);
    EXPECT_EQ(FrmMain->MmoOut->VertPos(), 0);
}

TEST_F(TFrmMainReview, FindLooksInTheFocusedPaneAndF3FindsTheNext) {
    Open(Write("review.pas", kSource));
    EXPECT_FALSE(FrmMain->FindNext1->isEnabled());  // F3 stays the views' key until then
    FrmMain->MmoIn->setFocus();
    // The lower-case word finds BEGIN, so case is ignored. The second hit in the input is inside
    // the IF line, index 4.
    EXPECT_TRUE(FrmMain->FindNext(QStringLiteral("begin")));
    EXPECT_EQ(FrmMain->MmoIn->SelectionFirst(), 1);
    EXPECT_TRUE(FrmMain->FindNext1->isEnabled());
    FrmMain->FindNext1->trigger();
    EXPECT_EQ(FrmMain->MmoIn->SelectionFirst(), 4);
    FrmMain->MmoOut->setFocus();
    FrmMain->FindNext1->trigger();
    EXPECT_EQ(FrmMain->MmoOut->SelectionFirst(), 1);
    FrmMain->FindNext1->trigger();
    EXPECT_EQ(FrmMain->MmoOut->SelectionFirst(), 5);
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_FALSE(FrmMain->FindNext(QStringLiteral("absent")));
    EXPECT_EQ(Errors, QStringList{"Cannot find \"absent\""});
}

TEST_F(TFrmMainReview, ZoomSizesTheCodeFontOfBothViewsAndIsKept) {
    const struct {
        QAction* action;
        int pixels;
    } steps[] = {
        {FrmMain->ZoomIn1, 14}, {FrmMain->ZoomIn1, 15}, {FrmMain->ZoomReset1, 13}, {FrmMain->ZoomOut1, 12},
    };
    for (const auto& step : steps) {
        step.action->trigger();
        EXPECT_EQ(FrmMain->MmoIn->Font().pixelSize(), step.pixels);
        EXPECT_EQ(FrmMain->MmoOut->Font().pixelSize(), step.pixels);
    }
    // Twenty steps of one pixel down from 12 would pass zero; the size stops at 6.
    for (int i = 0; i < 20; ++i) FrmMain->ZoomOut1->trigger();
    EXPECT_EQ(FrmMain->MmoIn->Font().pixelSize(), 6);
    EXPECT_EQ(FrmMain->ZoomIn1->shortcuts().value(0), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    EXPECT_EQ(FrmMain->ZoomOut1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    EXPECT_EQ(FrmMain->ZoomReset1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    // The pane captions keep the window's font.
    EXPECT_EQ(FrmMain->PnlInputTitle->font().pointSize(), 9);

    // Starting over from the base of 13, two steps in are stored as Zoom=2: the file keeps the
    // number of steps, not the pixel size.
    FrmMain->ZoomReset1->trigger();
    FrmMain->ZoomIn1->trigger();
    FrmMain->ZoomIn1->trigger();
    FrmMain->SaveOptions1->trigger();
    EXPECT_NE(SettingsText().find("\nZoom=2\n"), std::string::npos);
}

TEST_F(ProgramTest, StoredZoomSplitterAndScrollingApplyAtStart) {
    StoreSettings("[Font]\nName=Courier New\nSize=9\n[View]\nWidth=800\nheight=400\nLeft=1\ntop=1\n"
                  "Zoom=3\nSplitter=300\nSyncScroll=0\n");
    Start();
    EXPECT_EQ(FrmMain->MmoIn->Font().pixelSize(), 16);
    EXPECT_FALSE(FrmMain->SyncScroll1->isChecked());
    const int panes = FrmMain->PnlIn->width() + FrmMain->PnlOut->width();
    // Splitter is in thousandths of the two panes' joint width without the handle: 300 is three
    // tenths, with two pixels allowed for rounding.
    EXPECT_NEAR(FrmMain->PnlIn->width(), panes * 3 / 10, 2);
    // Moved by the user, kept with the window.
    FrmMain->SplMain->setSizes({panes / 2, panes - panes / 2});
    // QSplitter emits splitterMoved when the handle is dragged, not from setSizes, so the signal
    // is sent by hand to stand for the user's move. Half of the width is then stored as 500.
    emit FrmMain->SplMain->splitterMoved(panes / 2, 1);
    FrmMain->SaveOptions1->trigger();
    EXPECT_NE(SettingsText().find("\nSplitter=500\n"), std::string::npos);
    EXPECT_NE(SettingsText().find("\nSyncScroll=0\n"), std::string::npos);
}

TEST_F(TFrmMainReview, CaptionBarsGrowWithTheirFont) {
    EXPECT_EQ(FrmMain->PnlInputTitle->height(), 25);
    QFont big = FrmMain->font();
    big.setPointSize(40);
    FrmMain->setFont(big);
    const int needed = QFontMetrics(big).height();
    EXPECT_GT(FrmMain->PnlInputTitle->height(), needed);
    EXPECT_GT(FrmMain->PnlOutputTitle->height(), needed);
}

TEST_F(TFrmMainReview, AnEarlyStopIsSaidAboveTheOutput) {
    // The length is given because the NUL would end a plain C string. BEGIN and A := 1; with their
    // line ends take 6 + 8 bytes, which puts the NUL at offset 14 counted from 0.
    Open(Write("nul.pas", QByteArray("BEGIN\nA := 1;\n\0B := 2;\nEND.\n", 28)));
    EXPECT_FALSE(FrmMain->LblEarlyEnd->isHidden());
    EXPECT_EQ(FrmMain->LblEarlyEnd->text(),
              "The formatting stopped early, at a NUL character at byte 14: the output lacks the rest of the source.");
    // The literal is split after \x1a because E is a hex digit and would be read as part of the
    // escape.
    Open(Write("ctrlz.pas", "BEGIN\n\x1a" "END.\n"));
    EXPECT_EQ(FrmMain->LblEarlyEnd->text(),
              "The formatting stopped early, at a Ctrl-Z character at byte 6: the output lacks the rest of the source.");
    Open(Write("whole.pas", kSource));
    EXPECT_TRUE(FrmMain->LblEarlyEnd->isHidden());
}

}  // namespace
