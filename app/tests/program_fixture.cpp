/*
 * Sets the program up in a temporary directory for each test and gives the tests ways to drive and
 * read it. SetUp replaces four global hooks with lambdas that work on the fixture's own fields,
 * and TearDown puts the earlier ones back. Settings have to be stored before Start creates the
 * forms, and whatever goes through FrmMain or FrmDebug needs Start first.
 */
#include "program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>

#include <fstream>
#include <iterator>

#include "BigText.h"
#include "Debug.h"
#include "Forms.h"
#include "Main.h"

void ProgramTest::SetUp() {
    Dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(Dir->isValid());
    // The trailing separator matters: StoreSettings and SettingsText append the file name
    // directly.
    ProgramDirectory = Dir->path() + QDir::separator();
    // Each test starts without recent files.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir->path()));
    PreviousReporter = korvelin::app::SetErrorReporter([this](const QString& message) { Errors.append(message); });
    // Reads FrmMain, so it may run only while the forms exist. The count is taken before events
    // run, since their handlers could change it.
    PreviousProcessor = korvelin::app::SetMessageProcessor([this] {
        ProcessedAt.push_back(FrmMain->MmoOut->Count());
        QCoreApplication::processEvents();
        if (OnProcessMessages) OnProcessMessages();
    });
    // NextFile is read after the callback, which can therefore still change the answer.
    PreviousOpen = korvelin::app::TOpenDialog::SetChooser([this](const korvelin::app::TOpenDialog&) {
        if (OnOpenDialog) OnOpenDialog();
        return NextFile;
    });
    PreviousFont = korvelin::app::TFontDialog::SetChooser([this](const korvelin::app::TFontDialog&, QFont& chosen) {
        if (FontConfirmed) chosen = NextFont;
        return FontConfirmed;
    });
}

void ProgramTest::TearDown() {
    // The forms go while the hooks still work; the hooks capture this and must be gone before the
    // fixture is.
    DestroyForms();
    korvelin::app::SetErrorReporter(PreviousReporter);
    korvelin::app::SetMessageProcessor(PreviousProcessor);
    korvelin::app::TOpenDialog::SetChooser(PreviousOpen);
    korvelin::app::TFontDialog::SetChooser(PreviousFont);
    Dir.reset();
}

QString ProgramTest::Write(const char* name, const QByteArray& bytes) const {
    const QString file = Dir->filePath(QString::fromLatin1(name));
    QFile out(file);
    // EXPECT, because ASSERT_TRUE cannot be used in a function that returns a value.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return file;
}

void ProgramTest::Open(const QString& file) {
    NextFile = file;
    FrmMain->Open1->trigger();
}

void ProgramTest::StoreSettings(const std::string& text) {
    std::ofstream(QFile::encodeName(ProgramDirectory + "Korvelin.INI").toStdString(), std::ios::binary) << text;
}

void ProgramTest::Start() {
    CreateForms();
    FrmMain->show();
    QCoreApplication::processEvents();
}

void ProgramTest::SetFrameSize(int width, int height) {
    // With a frame of 804 x 630 around a 800 x 600 window the margins are 4 x 30, so asking for
    // 1000 x 700 resizes to 996 x 670.
    const QSize margins = FrmMain->frameGeometry().size() - FrmMain->size();
    FrmMain->resize(QSize(width, height) - margins);
}

void ProgramTest::CloseNextModal(std::function<void()> close) {
    // The timer fires once an event loop runs, so call this before the dialog's exec().
    QTimer::singleShot(0, [close = std::move(close)] {
        ASSERT_NE(QApplication::activeModalWidget(), nullptr) << "no modal dialog open";
        close();
    });
}

QString ProgramTest::Data(const char* name) {
    return QDir(QStringLiteral(KORVELIN_APP_TEST_DATA)).absoluteFilePath(QString::fromLatin1(name));
}

std::string ProgramTest::SettingsText() const {
    std::ifstream in(QFile::encodeName(ProgramDirectory + "Korvelin.INI").toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

QStringList ProgramTest::DebugLines() {
    const QString text = FrmDebug->MmoDebug->toPlainText();
    // Splitting an empty text would give one empty line instead of none.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QStringList ProgramTest::Lines(const korvelin::TBigText& view) {
    QStringList lines;
    for (int i = 0; i < view.Count(); ++i) lines.append(QString::fromStdString(std::string(view.LineText(i))));
    return lines;
}

QStringList ProgramTest::OptionLines(const QString& values) {
    static const char* const kNames[] = {"case_reserved_word", "case_std_directive", "case_predef_type",
                                         "case_identifier",    "space_or_tab",       "number_of_indents",
                                         "spacing",            "newlining",          "language_version"};
    const QStringList numbers = values.split(QLatin1Char(','));
    QStringList lines;
    for (int i = 0; i < 9; ++i) lines.append(QString::fromLatin1(kNames[i]) + QLatin1Char('=') + numbers.value(i));
    return lines;
}
