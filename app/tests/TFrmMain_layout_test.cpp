// The window's layout beside the nine options: the Layout page's choices in
// the runs, the status bar and the settings file, and the window on the
// guide's layout with today's language giving korvelin-fmt's defaults.
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <iostream>

#include "Frmopt.h"
#include "Main.h"
#include "program_fixture.h"

namespace {

const QString kCorpus = QStringLiteral("/work/shared/corpus");

// A few of the corpus' files of different kinds: a unit of each project, a
// program and a Lazarus project.
const char* const kCorpusSamples[] = {
    "HashLoad+horse/src/Horse.Utils.pas",
    "HashLoad+horse/samples/lazarus/fastcgi/FCGI.lpr",
    "JAM-Software+Virtual-TreeView/Source/VirtualTrees.Accessibility.pas",
    "VSoftTechnologies+DUnitX/Examples/DUnitXVCLGUI_XE.dpr",
    "delphidabbler+codesnip/Src/UStructs.pas",
};

struct FmtResult {
    int Status = -1;
    QByteArray Out;
};

FmtResult RunKorvelinFmt(const QStringList& arguments) {
    QProcess fmt;
    fmt.start(QStringLiteral(KORVELIN_FMT), arguments);
    fmt.closeWriteChannel();
    if (!fmt.waitForFinished(60000)) return {};
    return {fmt.exitStatus() == QProcess::NormalExit ? fmt.exitCode() : -1, fmt.readAllStandardOutput()};
}

QByteArray FileBytes(const QString& name) {
    QFile in(name);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class TFrmMainLayout : public ProgramTest {
protected:
    // korvelin-fmt's nine options, the design's layout and an older language.
    void SetUp() override {
        ProgramTest::SetUp();
        StoreSettings(
            "[Font]\nName=Courier New\nSize=9\n[Options]\ncase_reserved_word=1\ncase_std_directive=1\n"
            "case_predef_type=3\ncase_identifier=3\nspace_or_tab=0\nnumber_of_indents=2\nspacing=0\n"
            "newlining=0\nlanguage_version=3\n");
        Start();
    }
    // Options > Code Style: the guide on the Layout page, today's language, OK.
    void ChooseGuideAndToday() {
        CloseNextModal([] {
            TFrmOptions& d = *FrmOptions;
            for (int i = 0; i < d.TabbedNotebook1->count(); ++i)
                if (d.TabbedNotebook1->tabText(i) == QLatin1String("Layout")) d.TabbedNotebook1->setCurrentIndex(i);
            d.RaBStyleGuide->click();
            d.TabbedNotebook1->setCurrentIndex(0);
            d.RbtDelphiToday->click();
            d.OKBtn->click();
        });
        FrmMain->CodeStyle1->trigger();
    }
    // The window's result for file as Save Output As writes it, beside
    // korvelin-fmt's defaults; empty when both agree.
    QString Difference(const QString& file) {
        Open(file);
        const QString saved = Dir->filePath(QStringLiteral("saved.pas"));
        QFile::remove(saved);
        NextFile = saved;
        FrmMain->SaveOutputAs1->trigger();
        const FmtResult fmt = RunKorvelinFmt({file});
        if (fmt.Status != 0 && fmt.Status != 1) return "korvelin-fmt ended with " + QString::number(fmt.Status);
        const QByteArray window = FileBytes(saved);
        if (window == fmt.Out) return {};
        qsizetype at = 0;
        while (at < window.size() && at < fmt.Out.size() && window[at] == fmt.Out[at]) ++at;
        return "differs at byte " + QString::number(at) + " (window " + QString::number(window.size()) +
               " bytes, korvelin-fmt " + QString::number(fmt.Out.size()) + ")";
    }
};

}  // namespace

TEST_F(TFrmMainLayout, GuideAndTodaysLanguageGiveKorvelinFmtsDefaults) {
    EXPECT_EQ(FrmMain->LblLayout->text(), "Style: design    Language: Delphi 1.0 and Delphi 2.0");
    ChooseGuideAndToday();
    EXPECT_EQ(FrmMain->CurrentChoices, korvelin::GuideChoices());
    EXPECT_EQ(FrmMain->LblLayout->text(), "Style: guide    Language: Delphi and FPC today");
    if (!QDir(kCorpus).exists()) GTEST_SKIP() << "no corpus at " << kCorpus.toStdString();
    QStringList files;
    // KORVELIN_WHOLE_CORPUS=1 compares every source of the corpus, by hand.
    if (qEnvironmentVariableIntValue("KORVELIN_WHOLE_CORPUS") == 1) {
        QDirIterator it(kCorpus, {"*.pas", "*.pp", "*.inc", "*.dpr", "*.lpr", "*.dpk"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
        files.sort();
    } else {
        for (const char* sample : kCorpusSamples) files << kCorpus + QLatin1Char('/') + QLatin1String(sample);
    }
    int differences = 0;
    for (const QString& file : files) {
        const QString difference = Difference(file);
        differences += !difference.isEmpty();
        EXPECT_EQ(difference, QString()) << file.toStdString();
    }
    std::cout << files.size() << " files compared, " << differences << " differ\n";
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// Save Options keeps the layout in [Layout]; korvelin-fmt reads the same
// file's [Options] and passes over the window's other sections.
TEST_F(TFrmMainLayout, SavedLayoutIsTheWindowsAndKorvelinFmtTakesItsFile) {
    ChooseGuideAndToday();
    FrmMain->SaveOptions1->trigger();
    const std::string stored = SettingsText();
    EXPECT_NE(stored.find("[Layout]\nstyle=guide\ntrailing-blanks=trim\nspacing-style=guide\nblock-style=guide\n"
                          "comment-lines=keep\ndirective-lines=keep\nstatement-breaks=keep\nblank-lines=keep\n"
                          "trailing-comments=keep\n"),
              std::string::npos)
        << stored;
    const QString source = Write("a.pas", "var x: integer; begin if x then y end.\n");
    const QString settings = Dir->filePath(QStringLiteral("Korvelin.INI"));
    const FmtResult withFile = RunKorvelinFmt({"--settings", settings, source});
    EXPECT_EQ(withFile.Status, 0);
    EXPECT_EQ(withFile.Out, RunKorvelinFmt({source}).Out);
    EXPECT_EQ(withFile.Out.toStdString(), "var\n  x: integer;\nbegin\n  if x then\n    y\nend.\n");
}
