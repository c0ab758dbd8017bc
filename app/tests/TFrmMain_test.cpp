// The main window as the host of the engine: opening files, the runs and
// their debug lines, the output view, and the failures along the way.
#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "BigText.h"
#include "Debug.h"
#include "Frmopt.h"
#include "Main.h"
#include "program_fixture.h"

namespace {

const QString kZeros = QStringLiteral("0,0,0,0,0,0,0,0,0");

// Open and CodeStyle go through the window's own actions, with the dialogs answered by the test,
// so a check covers the path from the menu to the debug lines and the views.
class TFrmMainRun : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start();
    }
    // NextFile is the answer the open dialog will give, set before the action asks for it; an
    // empty string is a cancelled dialog.
    void Open(const QString& file) {
        NextFile = file;
        FrmMain->Open1->trigger();
    }
    void CodeStyle(bool ok) {
        // Set up before the trigger, because trigger() returns only once the dialog is closed, and
        // the click on OK or Cancel closes it.
        CloseNextModal([ok] { (ok ? FrmOptions->OKBtn : FrmOptions->CancelBtn)->click(); });
        FrmMain->CodeStyle1->trigger();
    }
    static QStringList FileLines(const QString& file) {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        // A text ending in a line end leaves an empty last piece after the split, which removeLast
        // drops; a file without a final line end would lose its last line here.
        QStringList lines = QString::fromLatin1(in.readAll()).split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }
};

const QStringList kSevenLines = {"", "BEGIN", "A := 1;", "B := 2;", "C := 3;", "D := 4;", "END."};

TEST_F(TFrmMainRun, FirstOpenShowsTheFileAndItsFormattedText) {
    const QString file = Data("seven_lines.pas");
    NextFile = file;
    QTest::mouseClick(FrmMain->SpBOpen, Qt::LeftButton);
    EXPECT_EQ(DebugLines(), OptionLines(kZeros));
    EXPECT_EQ(FrmMain->windowTitle(), "Korvelin light 1.0 ( " + file + " )");
    EXPECT_EQ(Lines(*FrmMain->MmoIn), FileLines(file));
    EXPECT_EQ(Lines(*FrmMain->MmoOut), kSevenLines);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(TFrmMainRun, OpenCancelledChangesNothing) {
    Open(Data("seven_lines.pas"));
    const QStringList debug = DebugLines();
    Open(QString());
    EXPECT_EQ(DebugLines(), debug);
    EXPECT_EQ(Lines(*FrmMain->MmoOut), kSevenLines);
    EXPECT_EQ(FrmMain->windowTitle(), "Korvelin light 1.0 ( " + Data("seven_lines.pas") + " )");
}

TEST_F(TFrmMainRun, CodeStyleOkBeforeAnyFileLogsTheOptionsOnly) {
    CodeStyle(true);
    EXPECT_EQ(DebugLines(), OptionLines(kZeros));
    EXPECT_EQ(FrmMain->MmoIn->Count(), 0);
    EXPECT_EQ(FrmMain->MmoOut->Count(), 0);
    EXPECT_EQ(FrmMain->windowTitle(), "Korvelin light 1.0");
}

TEST_F(TFrmMainRun, CodeStyleCancelDoesNothing) {
    CodeStyle(false);
    EXPECT_EQ(DebugLines(), QStringList());
    Open(Data("seven_lines.pas"));
    // The second block of options that a run would add is absent, so Cancel starts no run even
    // with a file open.
    CodeStyle(false);
    EXPECT_EQ(DebugLines(), OptionLines(kZeros));
}

TEST_F(TFrmMainRun, EveryRunAddsItsOptionsAndItsMessages) {
    Open(Data("illegal.pas"));
    // OK runs the open file again although no option has changed, and the memo is added to: three
    // blocks of nine options and two messages, 33 lines.
    CodeStyle(true);
    CodeStyle(true);
    // Each message names the file and the line, as korvelin-fmt's do.
    QStringList block = OptionLines(kZeros);
    block << Data("illegal.pas") + ":2: ILLEGAL CHARACTER: ?"
          << Data("illegal.pas") + ":3: ILLEGAL CHARACTER: !";
    EXPECT_EQ(DebugLines(), block + block + block);
    EXPECT_EQ(Lines(*FrmMain->MmoOut), (QStringList{"", "BEGIN", "A := 1 ?2;", "B := 3 !4;", "END."}));
}

TEST_F(TFrmMainRun, OpenEmptiesTheDebugMemo) {
    Open(Data("illegal.pas"));
    // Two blocks are in the memo by now; opening the next file drops both before its own run
    // writes.
    CodeStyle(true);
    Open(Data("seven_lines.pas"));
    EXPECT_EQ(DebugLines(), OptionLines(kZeros));
}

TEST_F(TFrmMainRun, MessagesAreLetThroughAfterEveryThirdLine) {
    Open(Data("seven_lines.pas"));
    // Once by Open before the run, then after output lines 3 and 6.
    EXPECT_EQ(ProcessedAt, (std::vector<int>{0, 3, 6}));
    ProcessedAt.clear();
    Open(Data("two_lines.pas"));
    // The numbers are the output view's line count at the time of the call. Open's call comes
    // while the seven old lines are still shown, and two new lines don't reach a third.
    EXPECT_EQ(ProcessedAt, (std::vector<int>{7}));
    EXPECT_EQ(Lines(*FrmMain->MmoOut), (QStringList{"{one}", "{two}"}));
}

TEST_F(TFrmMainRun, OutputLinesAreShownWholeUpToWhatAViewKeeps) {
    Open(Data("long_line.pas"));
    EXPECT_EQ(Lines(*FrmMain->MmoOut), QStringList{"{" + QString(298, QLatin1Char('x')) + "}"});
    EXPECT_FALSE(FrmMain->MmoOut->LineAttributes(0).Cut);

    const QString file = Dir->filePath(QStringLiteral("longer.pas"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("{" + QByteArray(5000, 'y') + "}\n");
    out.close();
    Open(file);
    // The opening brace takes one of the kMaxLineLength places, so one letter fewer is shown and
    // the closing brace is cut off. OutputText keeps 5000 letters, two braces and the line end,
    // 5003 bytes.
    EXPECT_EQ(Lines(*FrmMain->MmoOut), QStringList{"{" + QString(korvelin::TBigText::kMaxLineLength - 1, QLatin1Char('y'))});
    EXPECT_TRUE(FrmMain->MmoOut->LineAttributes(0).Cut);
    EXPECT_TRUE(FrmMain->MmoIn->LineAttributes(0).Cut);
    EXPECT_EQ(FrmMain->OutputText().size(), 5003u);  // Save Output As writes it whole
}

TEST_F(TFrmMainRun, NoSecondRunWhileOneIsInProgress) {
    struct Seen {
        bool Running, Open, OpenItem, CodeStyle;
        int DebugLines;
    };
    std::vector<Seen> seen;
    OnProcessMessages = [&] {
        if (!FrmMain->RunInProgress()) return;
        // The states are taken before the click and the call below, so they show what the run
        // itself has disabled.
        seen.push_back({true, FrmMain->SpBOpen->isEnabled(), FrmMain->Open1->isEnabled(),
                        FrmMain->CodeStyle1->isEnabled(), int(DebugLines().size())});
        // The user's click on the disabled button and a call from code both
        // leave the run alone.
        QTest::mouseClick(FrmMain->SpBOpen, Qt::LeftButton);
        FrmMain->RunFormat();
    };
    int dialogs = 0;
    OnOpenDialog = [&] { ++dialogs; };
    Open(Data("seven_lines.pas"));
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_FALSE(s.Open);
        EXPECT_FALSE(s.OpenItem);
        EXPECT_FALSE(s.CodeStyle);
        // Still the nine option lines: a nested run would have added its own.
        EXPECT_EQ(s.DebugLines, 9);
    }
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(DebugLines(), OptionLines(kZeros));
    EXPECT_EQ(Lines(*FrmMain->MmoOut), kSevenLines);
    EXPECT_FALSE(FrmMain->RunInProgress());
    EXPECT_TRUE(FrmMain->SpBOpen->isEnabled());
    EXPECT_TRUE(FrmMain->Open1->isEnabled());
    EXPECT_TRUE(FrmMain->CodeStyle1->isEnabled());
}

TEST_F(TFrmMainRun, VanishedFileKeepsBothViews) {
    Open(Data("seven_lines.pas"));
    const QStringList input = Lines(*FrmMain->MmoIn);
    const QString gone = Dir->filePath(QStringLiteral("gone.pas"));
    QFile file(gone);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Chosen in the dialog, removed before the run looks for it.
    OnOpenDialog = [&] { QFile::remove(gone); };
    // Open finds the file missing and goes back to the earlier one: caption, the dialog's file
    // name, debug lines and both views stay as they were.
    Open(gone);
    EXPECT_EQ(FrmMain->windowTitle(), "Korvelin light 1.0 ( " + Data("seven_lines.pas") + " )");
    EXPECT_EQ(FrmMain->OpenDialog1->FileName, Data("seven_lines.pas"));
    EXPECT_EQ(DebugLines(), OptionLines(kZeros));
    EXPECT_EQ(Lines(*FrmMain->MmoIn), input);
    EXPECT_EQ(Lines(*FrmMain->MmoOut), kSevenLines);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(TFrmMainRun, UnreadableFileIsReportedAndTheOutputKept) {
    Open(Data("seven_lines.pas"));
    // Opens, but every read fails.
    Open(QStringLiteral("/proc/self/mem"));
    // On Linux a read from the start of this file asks for address 0 of the process, which is not
    // mapped, and fails with an I/O error.
    EXPECT_EQ(Errors, QStringList{"Cannot read file /proc/self/mem: Input/output error"});
    EXPECT_EQ(Lines(*FrmMain->MmoOut), kSevenLines);
    EXPECT_EQ(DebugLines(), OptionLines(kZeros));  // no engine message: FormatFile was not called
    // The failed read must also end the run and free the button and the menu item, or no file
    // could be opened afterwards.
    EXPECT_FALSE(FrmMain->RunInProgress());
    EXPECT_TRUE(FrmMain->SpBOpen->isEnabled());
    EXPECT_TRUE(FrmMain->CodeStyle1->isEnabled());
}

TEST_F(TFrmMainRun, BinaryFileGivesMessagesNotACrash) {
    const QString file = Dir->filePath(QStringLiteral("binary.pas"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    QByteArray bytes;
    // Bytes 1 to 255, forty times over; 0 is left out. Ctrl-Z is among them, hence the message on
    // the end of the input accepted below.
    for (int round = 0; round < 40; ++round)
        for (int c = 1; c < 256; ++c) bytes.append(char(c));
    out.write(bytes);
    out.close();
    Open(file);
    const QStringList debug = DebugLines();
    ASSERT_GT(debug.size(), 9);
    EXPECT_EQ(debug.mid(0, 9), OptionLines(kZeros));
    // The path is escaped because its dots would match other characters too, and the dot has to
    // match line ends so that a message holding one is taken whole. A line without the file and
    // number captures nothing and fails the checks.
    const QRegularExpression named("^" + QRegularExpression::escape(file) + ":[0-9]+: (.*)$",
                                   QRegularExpression::DotMatchesEverythingOption);
    for (const QString& line : debug.mid(9)) {
        const QString message = named.match(line).captured(1);
        EXPECT_TRUE(message.startsWith(QStringLiteral("ILLEGAL CHARACTER: ")) ||
                    message.contains(QStringLiteral("EOF")) ||
                    message == QStringLiteral("{ Ctrl-Z character: the input ends here }"))
            << line.toStdString();
    }
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_FALSE(FrmMain->RunInProgress());
}

TEST_F(TFrmMainRun, LongFileIsShownWholeAndTheWindowAnswersThroughout) {
    const QString file = Dir->filePath(QStringLiteral("long.pas"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    for (int i = 0; i < 65000; ++i) out.write("x := 1;\n");
    out.close();
    Open(file);
    EXPECT_EQ(FrmMain->MmoIn->Count(), 65000);
    EXPECT_EQ(FrmMain->MmoOut->Count(), 65000);
    // Both show the top once the run is done.
    EXPECT_EQ(FrmMain->MmoIn->VertPos(), 0);
    EXPECT_EQ(FrmMain->MmoOut->VertPos(), 0);
    // Once by Open, then after every third output line.
    EXPECT_EQ(ProcessedAt.size(), 1u + 65000u / 3);
    EXPECT_EQ(DebugLines(), OptionLines(kZeros));
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(TFrmMainRun, FloodOfMessagesKeepsTheLatestTenThousandAndTheWindowAnswering) {
    const QString file = Dir->filePath(QStringLiteral("flood.pas"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(25000, '!'));
    out.close();
    Open(file);
    // Each ! gives a message, 25000 against a limit of kMaxDebugLines, and the oldest lines go
    // first, so the nine option lines are gone too.
    EXPECT_EQ(DebugLines(), QStringList(QList<QString>(TFrmDebug::kMaxDebugLines, file + ":1: ILLEGAL CHARACTER: !")));
    // Once by Open, then after every thousandth message.
    EXPECT_EQ(ProcessedAt.size(), 1u + 25u);
}

TEST_F(TFrmMainRun, DebugWindowOpenedDuringARunShowsTheMessagesSoFar) {
    QStringList seen;
    OnProcessMessages = [&] {
        // The first test passes over Open's call before the run, the second keeps later calls from
        // opening the window again.
        if (!FrmMain->RunInProgress() || !seen.isEmpty()) return;
        CloseNextModal([&] {
            seen = DebugLines();
            // Closing the window lets trigger() return and the run go on to the second message.
            FrmDebug->reject();
        });
        FrmMain->Debug1->trigger();
    };
    // A line ends when the next text comes: line 3 ends at {4}, between the
    // two messages.
    const QString file = Dir->filePath(QStringLiteral("messages.pas"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("{1}\n!{2}\n{3}\n{4}\n!{5}\n");
    out.close();
    Open(file);
    EXPECT_EQ(seen, OptionLines(kZeros) << file + ":2: ILLEGAL CHARACTER: !");
    EXPECT_EQ(DebugLines(), OptionLines(kZeros) << file + ":2: ILLEGAL CHARACTER: !"
                                                << file + ":5: ILLEGAL CHARACTER: !");
}

}  // namespace
