#include "Main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "file_replacement.h"
#include "BigText.h"
#include "CommonDialogs.h"
#include "CompleteFont.h"
#include "RecentFiles.h"
#include "SourceFile.h"
#include "WindowPlacement.h"
#include "Debug.h"
#include "About.h"
#include "Panel.h"
#include "Pictures.h"
#include "Toolkit.h"
#include "errors.h"
#include "format_option_fields.h"
#include "korvelin/engine.h"
#include "Frmopt.h"

using korvelin::app::Guarded;
using korvelin::app::GuardedSlot;
using korvelin::app::TAlign;
using korvelin::app::TPanel;

TFrmMain* FrmMain = nullptr;
QString ProgramDirectory;

namespace {

constexpr std::size_t kMaxLineLength = 255;
// During a flood of engine messages, waiting messages are let through after
// this many, so that the program answers even when no output line comes.
constexpr int kMessagesPerProcessing = 1000;
const QString kCaption = QStringLiteral("Korvelin light 1.0");
// A run lets waiting messages through at least this often, whatever it does.
constexpr int kAnswerMilliseconds = 20;
// How many texts the run writes between two looks at the clock.
constexpr int kTextsPerLook = 256;

// Thrown from inside a run when a close or Exit asked for its end; not an
// error, so not a std::exception that the standard error message would show.
struct RunCancelled {};

// The name of the file as the user sees it: a menu shows "&&" as "&".
QString MenuText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

bool SameFile(const QString& a, const QString& b) {
    struct stat first {}, second {};
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The output line being built. It never grows beyond 255 characters.
std::string LineBuffer = [] {
    std::string buffer;
    buffer.reserve(kMaxLineLength);
    return buffer;
}();

QToolButton* MakeSpeedButton(QWidget* parent, const char* name, const QString& hint, const QPixmap& picture,
                             int x, int y, int width, int height) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, width, height);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setToolTip(hint);
    return button;
}

TPanel* MakePanel(TPanel* parent, const char* name, TAlign align, int size, const QString& caption = QString()) {
    auto* panel = new TPanel(parent, caption);
    panel->setObjectName(QString::fromLatin1(name));
    if (align == TAlign::Top) panel->resize(panel->width(), size);
    if (align == TAlign::Left) panel->resize(size, panel->height());
    parent->AddAligned(panel, align);
    return panel;
}

korvelin::TBigText* MakeView(TPanel* parent, const char* name) {
    auto* view = new korvelin::TBigText(parent);
    view->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Courier"));
    font.setPixelSize(13);
    view->SetFont(font);
    view->SetScrollBars(korvelin::ssVertical);
    parent->AddAligned(view, TAlign::Client);
    return view;
}

}  // namespace

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(korvelin::app::ProgramIcon()));
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(9);
    setFont(font);
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, Qt::black);
    setPalette(colors);
    ApplyPlacement();
    setAcceptDrops(true);
    CreateComponents();
    CreateMenu();
    OpenDialog1 = std::make_unique<korvelin::app::TOpenDialog>(
        this, QStringList{QStringLiteral("Pascal source file (*.pas)"), QStringLiteral("Delphi Project file (*.dpr)")});
    QFont dialogFont(QStringLiteral("System"));
    dialogFont.setPixelSize(13);
    FontDialog1 = std::make_unique<korvelin::app::TFontDialog>(this, dialogFont);
    SaveDialog1 = std::make_unique<korvelin::app::TOpenDialog>(
        this, QStringList{QStringLiteral("Pascal source file (*.pas)"), QStringLiteral("Delphi Project file (*.dpr)"),
                          QStringLiteral("All files (*)")},
        korvelin::app::TOpenDialog::Save);
    RecentFiles = std::make_unique<korvelin::app::TRecentFiles>();
    UpdateRecentItems();
    ConnectHandlers();
    SetRunCommandsEnabled(true);
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::CreateComponents() {
    auto* client = new TPanel(this);
    client->setFrameStyle(QFrame::NoFrame);
    setCentralWidget(client);

    PnlSpeedKeys = MakePanel(client, "PnlSpeedKeys", TAlign::Top, 30);
    PnlOpenSave = MakePanel(PnlSpeedKeys, "PnlOpenSave", TAlign::Left, 88);
    SpBOpen = MakeSpeedButton(PnlOpenSave, "SpBOpen", QStringLiteral("Open"), korvelin::app::OpenPicture(), 7, 1,
                              26, 27);
    PnlOptions = MakePanel(PnlSpeedKeys, "PnlOptions", TAlign::Left, 48);
    PnlView = MakePanel(PnlSpeedKeys, "PnlView", TAlign::Left, 160);
    SpBInput = MakeSpeedButton(PnlView, "SpBInput", QStringLiteral("Input"), korvelin::app::InputPicture(), 8, 1,
                               26, 27);
    SpBOutput = MakeSpeedButton(PnlView, "SpBOutput", QStringLiteral("Output"), korvelin::app::OutputPicture(),
                                40, 1, 26, 27);
    SpBBoth = MakeSpeedButton(PnlView, "SpBBoth", QStringLiteral("Input and Output"),
                              korvelin::app::BothPicture(), 80, 1, 46, 27);

    PnlMain = MakePanel(client, "PnlMain", TAlign::Client, 0);
    PnlIn = MakePanel(PnlMain, "PnlIn", TAlign::Left, 216);
    PnlInputTitle = MakePanel(PnlIn, "PnlInputTitle", TAlign::Top, 25, QStringLiteral("Input"));
    MmoIn = MakeView(PnlIn, "MmoIn");
    PnlOut = MakePanel(PnlMain, "PnlOut", TAlign::Client, 0);
    PnlOutputTitle = MakePanel(PnlOut, "PnlOutputTitle", TAlign::Top, 24, QStringLiteral("Output"));
    MmoOut = MakeView(PnlOut, "MmoOut");
}

void TFrmMain::CreateMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The menu keeps the system's font; only the panes follow the window's.
    // Complete, or the attributes it leaves open would follow the window's.
    MainMenu1->setFont(korvelin::CompleteFont(QApplication::font(MainMenu1)));
    const auto item = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    const auto separator = [](QMenu* menu, const char* name) {
        QAction* action = menu->addSeparator();
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };

    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Open1 = item(File1, "Open1", QStringLiteral("&Open"));
    Open1->setShortcut(QKeySequence::Open);
    Reload1 = item(File1, "Reload1", QStringLiteral("Reload"));
    Reload1->setShortcut(QKeySequence(Qt::Key_F5));
    SaveOutputAs1 = item(File1, "SaveOutputAs1", QStringLiteral("Save Output As..."));
    SaveOutputAs1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = separator(File1, "N1");
    for (int i = 0; i < korvelin::app::TRecentFiles::kMaxFiles; ++i) {
        QAction* recent = item(File1, "RecentFile", QString());
        recent->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        RecentItems.append(recent);
    }
    N5 = separator(File1, "N5");
    Exit1 = item(File1, "Exit1", QStringLiteral("E&xit"));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    Options1 = MainMenu1->addMenu(QStringLiteral("&Options"));
    Options1->setObjectName(QStringLiteral("Options1"));
    CodeStyle1 = item(Options1, "CodeStyle1", QStringLiteral("&Code Style"));
    N4 = separator(Options1, "N4");
    Font1 = item(Options1, "Font1", QStringLiteral("&Font"));
    SaveOptions1 = item(Options1, "SaveOptions1", QStringLiteral("&Save Options"));

    View1 = MainMenu1->addMenu(QStringLiteral("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    Input1 = item(View1, "Input1", QStringLiteral("&Input"));
    Output1 = item(View1, "Output1", QStringLiteral("&Output"));
    Both1 = item(View1, "Both1", QStringLiteral("&Both"));
    for (QAction* mode : {Input1, Output1, Both1}) mode->setCheckable(true);
    Both1->setChecked(true);
    N3 = separator(View1, "N3");
    Debug1 = item(View1, "Debug1", QStringLiteral("Debug"));

    Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Help2 = item(Help1, "Help2", QStringLiteral("Help"));
    N2 = separator(Help1, "N2");
    About1 = item(Help1, "About1", QStringLiteral("&About"));
}

void TFrmMain::ConnectHandlers() {
    connect(SpBOpen, &QToolButton::clicked, this, GuardedSlot(this, &TFrmMain::SpBOpenClick));
    connect(SpBInput, &QToolButton::clicked, this, GuardedSlot(this, &TFrmMain::SpBInputClick));
    connect(SpBOutput, &QToolButton::clicked, this, GuardedSlot(this, &TFrmMain::SpBOutputClick));
    connect(SpBBoth, &QToolButton::clicked, this, GuardedSlot(this, &TFrmMain::SpBBothClick));
    connect(Open1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::Open1Click));
    connect(Exit1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::Exit1Click));
    connect(Reload1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::Reload1Click));
    connect(SaveOutputAs1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::SaveOutputAs1Click));
    for (int i = 0; i < RecentItems.size(); ++i) {
        connect(RecentItems[i], &QAction::triggered, this, [this, i] {
            Guarded([this, i] {
                if (i < RecentFiles->Files().size()) OpenNamedFile(RecentFiles->Files()[i]);
            });
        });
    }
    connect(CodeStyle1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::CodeStyle1Click));
    connect(Font1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::Font1Click));
    connect(SaveOptions1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::SaveOptions1Click));
    connect(Debug1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::Debug1Click));
    connect(About1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::About1Click));
    // Qt flips a checkable item before it reports the trigger; the handlers
    // own the check marks, so the flip is undone first.
    const auto viewItem = [this](QAction* action, void (TFrmMain::*handler)(QObject*)) {
        connect(action, &QAction::triggered, this, [this, action, handler](bool checked) {
            action->setChecked(!checked);
            Guarded([&] { (this->*handler)(nullptr); });
        });
    };
    viewItem(Input1, &TFrmMain::Input1Click);
    viewItem(Output1, &TFrmMain::Output1Click);
    viewItem(Both1, &TFrmMain::Both1Click);
}

korvelin::TSettingsFiles TFrmMain::SettingsFiles() const {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return korvelin::LocateSettings(korvelin::app::ToFileName(ProgramDirectory),
                                    korvelin::app::ToFileName(config + QLatin1Char('/')));
}

std::string TFrmMain::SettingsFile() const { return SettingsFiles().File; }

void TFrmMain::FormCreate(QObject*) {
    // An installed program's file is read, then the user's own.
    const korvelin::TSettingsFiles files = SettingsFiles();
    if (!files.ReadFirst.empty()) korvelin::ReadSettings(files.ReadFirst, *this, false);
    korvelin::ReadSettings(files.File, *this);
}

void TFrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Guarded([this] { FormResize(); });
}

void TFrmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The frame's margins are known once the window system has framed the
    // window: the stored outer size can be given now.
    if (!FrameFitted && frameGeometry().size() != size()) {
        FrameFitted = true;
        ApplyPlacement();
    }
}

void TFrmMain::ApplyPlacement() {
    const QScreen* on = QGuiApplication::screenAt(PlacedFrame.center());
    if (on == nullptr) on = QGuiApplication::primaryScreen();
    const QRect frame = on ? korvelin::app::FitToScreen(PlacedFrame, on->availableGeometry()) : PlacedFrame;
    const QSize margins = frameGeometry().size() - size();
    // A window's position is its frame's; its size is the inner one.
    move(frame.topLeft());
    resize(frame.size() - margins);
}

void TFrmMain::FormResize(QObject*) {
    const int outerWidth = frameGeometry().width();
    if (outerWidth > 1) {
        const int half = outerWidth / 2 - 4;
        PnlIn->SetWidth(half);
        PnlOut->SetWidth(half);
    }
}

// --- running the engine -------------------------------------------------------

void TFrmMain::SetRunCommandsEnabled(bool enabled) {
    SpBOpen->setEnabled(enabled);
    Open1->setEnabled(enabled);
    CodeStyle1->setEnabled(enabled);
    Reload1->setEnabled(enabled && !OpenDialog1->FileName.isEmpty());
    SaveOutputAs1->setEnabled(enabled && !OutputSource.isEmpty());
    for (QAction* recent : RecentItems) recent->setEnabled(enabled);
    setAcceptDrops(enabled);
}

void TFrmMain::KeepAnswering() {
    if (!SinceAnswered.isValid() || SinceAnswered.elapsed() >= kAnswerMilliseconds) {
        QCoreApplication::processEvents();
        SinceAnswered.start();
    }
    if (CancelRequested) throw RunCancelled{};
}

void TFrmMain::RunFormat() {
    // The engine is module-wide: while a run lets messages through, nothing
    // may start another. The commands are disabled as well, so this only
    // guards against calls from code.
    if (Running) return;
    Running = true;
    SetRunCommandsEnabled(false);
    struct RunEnd {
        TFrmMain* Form;
        ~RunEnd() {
            Form->FlushMessages();
            Form->Running = false;
            Form->SetRunCommandsEnabled(true);
            if (Form->CloseAfterRun) QMetaObject::invokeMethod(Form, &QWidget::close, Qt::QueuedConnection);
        }
    } runEnd{this};

    for (std::size_t i = 0; i < korvelin::kOptionCount; ++i) {
        const std::string_view name = korvelin::kOptionFields[i].Name;
        FrmDebug->MmoDebug->appendPlainText(QString::fromLatin1(name.data(), qsizetype(name.size())) +
                                            QLatin1Char('=') +
                                            QString::number(int(korvelin::FieldOf(CurrentOptions, i))));
    }

    LineBuffer.clear();
    const QString fileName = OpenDialog1->FileName;
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;
    const std::string name = korvelin::app::ToFileName(fileName);
    CancelRequested = false;
    SinceAnswered.start();
    try {
        const auto keepAnswering = [this] { KeepAnswering(); };
        // Read once: both views show the same bytes, whatever happens to the
        // file meanwhile.
        const std::string source = korvelin::app::ReadSourceFile(name, keepAnswering);
        MmoIn->LoadFromText(source, keepAnswering);
        MmoOut->Clear();
        Output.clear();
        OutputSource.clear();
        TextsSinceAnswered = 0;
        const std::int16_t result = korvelin::FormatText(
            source, [this](std::string_view text, korvelin::TokenClass cls) { WriteText(text, cls); },
            [this] { WriteNewLine(); }, [this](std::string_view text) { ReportMessage(text); }, CurrentOptions);
        OutputSource = fileName;
        OutputLineEnd = std::string(korvelin::app::SourceLineEnd(source));
        const std::string early = korvelin::app::EarlyEnd(source);
        OutputIncomplete = !early.empty()                    ? QString::fromStdString("it stopped at " + early)
                           : result != korvelin::FormatDone ? QStringLiteral("it was abandoned")
                                                             : QString();
    } catch (const RunCancelled&) {
        // The program is ending; what was shown stays until it does.
        Output.clear();
        OutputSource.clear();
    }
}

void TFrmMain::WriteText(std::string_view text, korvelin::TokenClass) {
    LineBuffer.append(text.substr(0, kMaxLineLength - LineBuffer.size()));
    Output.append(text);
    if (++TextsSinceAnswered == kTextsPerLook) {
        TextsSinceAnswered = 0;
        KeepAnswering();
    }
}

void TFrmMain::WriteNewLine() {
    MmoOut->AddLine(LineBuffer, true);
    Output.push_back('\n');
    if (MmoOut->Count() % 3 == 0) {
        korvelin::app::ProcessMessages();
        SinceAnswered.start();
    }
    LineBuffer.clear();
    if (CancelRequested) throw RunCancelled{};
}

void TFrmMain::ReportMessage(std::string_view text) {
    // Lines beyond the memo's capacity would only push each other out.
    if (PendingMessages.size() == TFrmDebug::kMaxDebugLines) PendingMessages.removeFirst();
    PendingMessages.append(korvelin::app::FromEngineText(text));
    if (++MessagesSinceProcessed == kMessagesPerProcessing) {
        MessagesSinceProcessed = 0;
        korvelin::app::ProcessMessages();
        SinceAnswered.start();
    }
    if (CancelRequested) throw RunCancelled{};
}

void TFrmMain::FlushMessages() {
    if (PendingMessages.isEmpty()) return;
    FrmDebug->MmoDebug->appendPlainText(PendingMessages.join(QLatin1Char('\n')));
    PendingMessages.clear();
}

// --- commands -------------------------------------------------------------------

void TFrmMain::SpBOpenClick(QObject*) {
    if (!OpenDialog1->Execute()) return;
    OpenFile(OpenDialog1->FileName);
}

void TFrmMain::OpenFile(const QString& fileName) {
    OpenDialog1->FileName = QFileInfo(fileName).absoluteFilePath();
    FrmDebug->MmoDebug->clear();
    korvelin::app::ProcessMessages();
    setWindowTitle(kCaption + QStringLiteral(" ( ") + OpenDialog1->FileName + QStringLiteral(" )"));
    RememberFile(OpenDialog1->FileName);
    RunFormat();
}

void TFrmMain::OpenNamedFile(const QString& fileName) {
    if (Running) return;
    const QFileInfo file(fileName);
    if (!file.isFile()) {
        const std::string name = korvelin::app::ToFileName(fileName);
        const int error = file.isDir() ? EISDIR : ENOENT;
        throw korvelin::EInOutError("Cannot open file " + name + ": " + std::strerror(error));
    }
    OpenFile(fileName);
}

void TFrmMain::OpenFromCommandLine(const QStringList& arguments) {
    if (arguments.size() < 2) return;
    if (arguments.size() > 2)
        korvelin::app::ShowErrorMessage(QStringLiteral("Korvelin opens one file at a time: only ") + arguments[1] +
                                        QStringLiteral(" is opened"));
    OpenNamedFile(arguments[1]);
}

void TFrmMain::RememberFile(const QString& fileName) {
    try {
        RecentFiles->Add(fileName);
    } catch (const korvelin::EInOutError& error) {
        // Once a run of the program is enough: the list still works in memory.
        if (!RecentWriteReported) {
            RecentWriteReported = true;
            korvelin::app::ShowErrorMessage(QString::fromLocal8Bit(error.what()) +
                                            QStringLiteral(": the list of recent files is not kept"));
        }
    }
    UpdateRecentItems();
}

void TFrmMain::UpdateRecentItems() {
    const QStringList& files = RecentFiles->Files();
    for (int i = 0; i < RecentItems.size(); ++i) {
        RecentItems[i]->setVisible(i < files.size());
        if (i < files.size()) RecentItems[i]->setText(QStringLiteral("&%1 ").arg(i + 1) + MenuText(files[i]));
    }
    N5->setVisible(!files.isEmpty());
}

void TFrmMain::Open1Click(QObject* sender) { SpBOpenClick(sender); }

void TFrmMain::Reload1Click(QObject*) {
    if (!OpenDialog1->FileName.isEmpty()) RunFormat();
}

void TFrmMain::SaveOutputAs1Click(QObject*) {
    if (Running || OutputSource.isEmpty()) return;
    if (!OutputIncomplete.isEmpty())
        throw korvelin::EInOutError("The output of " + korvelin::app::ToFileName(OutputSource) +
                                    " is not saved: it lacks the end of the source, since the formatting " +
                                    OutputIncomplete.toStdString());
    if (SaveDialog1->FileName.isEmpty()) SaveDialog1->FileName = QFileInfo(OutputSource).absolutePath();
    if (!SaveDialog1->Execute()) return;
    const QString target = SaveDialog1->FileName;
    const std::string name = korvelin::app::ToFileName(target);
    if (SameFile(target, OutputSource))
        throw korvelin::EInOutError("The output is not saved over its source " + name + ": choose another file");
    // Lines end as the source's do; what follows the last line end is only
    // the indentation the engine writes after it.
    std::string text;
    text.reserve(Output.size() + Output.size() / 16);
    std::size_t end = Output.find_last_of('\n');
    end = end == std::string::npos ? 0 : end + 1;
    if (Output.find_first_not_of(" \t", end) != std::string::npos) end = Output.size();
    for (std::size_t i = 0; i < end; ++i) {
        if (Output[i] == '\n')
            text += OutputLineEnd;
        else
            text += Output[i];
    }
    if (!korvelin::WriteFileAtomically(name, text))
        throw korvelin::EInOutError("Unable to write to " + name + ": " + std::strerror(errno));
}

void TFrmMain::Exit1Click(QObject*) {
    // A run in progress stops at once; the loop ends when it has returned.
    if (Running) CancelRequested = true;
    QCoreApplication::quit();
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    if (Running) {
        CancelRequested = true;
        CloseAfterRun = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TFrmMain::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!Running && urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void TFrmMain::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (Running || urls.size() != 1 || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    Guarded([this, &urls] { OpenNamedFile(urls.front().toLocalFile()); });
}

void TFrmMain::CodeStyle1Click(QObject*) {
    // FrmOptions is missing only when its creation failed at start-up.
    if (FrmOptions && korvelin::app::ShowModal(*FrmOptions) == korvelin::app::mrOk) RunFormat();
}

void TFrmMain::Font1Click(QObject*) {
    // The panes follow the window's font; the views keep their own.
    if (FontDialog1->Execute()) setFont(FontDialog1->Font);
}

void TFrmMain::SaveOptions1Click(QObject*) { korvelin::WriteSettings(SettingsFile(), *this); }

void TFrmMain::Debug1Click(QObject*) {
    // Opened during a run, the window shows the messages so far.
    FlushMessages();
    korvelin::app::ShowModal(*FrmDebug);
}

void TFrmMain::About1Click(QObject*) { korvelin::app::ShowModal(*FrmAboutBox); }

// --- view mode ------------------------------------------------------------------

void TFrmMain::SpBInputClick(QObject*) {
    if (Input1->isChecked()) return;
    Input1->setChecked(true);
    Output1->setChecked(false);
    Both1->setChecked(false);
    PnlOut->hide();
    PnlIn->show();
    PnlMain->SetChildAlign(PnlIn, TAlign::Client);
}

void TFrmMain::SpBOutputClick(QObject*) {
    if (Output1->isChecked()) return;
    Output1->setChecked(true);
    Both1->setChecked(false);
    Input1->setChecked(false);
    PnlOut->show();
    PnlIn->hide();
}

void TFrmMain::SpBBothClick(QObject*) {
    if (Both1->isChecked()) return;
    Both1->setChecked(true);
    Output1->setChecked(false);
    Input1->setChecked(false);
    PnlMain->SetChildAlign(PnlIn, TAlign::Left);
    PnlOut->show();
    PnlIn->show();
    FormResize();
}

void TFrmMain::Input1Click(QObject* sender) { SpBInputClick(sender); }
void TFrmMain::Output1Click(QObject* sender) { SpBOutputClick(sender); }
void TFrmMain::Both1Click(QObject* sender) { SpBBothClick(sender); }

// --- the settings file's view of the window ---------------------------------------

std::string TFrmMain::FontName() const { return font().family().toStdString(); }

int TFrmMain::FontSize() const {
    const QFont& current = font();
    if (current.pointSize() > 0) return current.pointSize();
    // A font given in pixels, at the screen's resolution.
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    return (current.pixelSize() * 72 + dpi / 2) / dpi;
}

void TFrmMain::SetFontName(const std::string& name) {
    QFont changed = font();
    changed.setFamily(QString::fromStdString(name));
    setFont(changed);
}

void TFrmMain::SetFontSize(int size) {
    QFont changed = font();
    // A negative size is a height in pixels.
    if (size > 0)
        changed.setPointSize(size);
    else
        changed.setPixelSize(-size);
    setFont(changed);
}

int TFrmMain::ViewMode() const {
    if (Input1->isChecked()) return 1;
    if (Output1->isChecked()) return 2;
    return 3;
}

// The settings file stores the outer frame.
int TFrmMain::WindowWidth() const { return frameGeometry().width(); }
int TFrmMain::WindowHeight() const { return frameGeometry().height(); }
int TFrmMain::WindowLeft() const { return frameGeometry().x(); }
int TFrmMain::WindowTop() const { return frameGeometry().y(); }

void TFrmMain::PlaceFrame(void (QRect::*change)(int), int value) {
    PlacedFrame = frameGeometry();
    (PlacedFrame.*change)(value);
    ApplyPlacement();
}

void TFrmMain::SetWindowWidth(int width) { PlaceFrame(&QRect::setWidth, width); }
void TFrmMain::SetWindowHeight(int height) { PlaceFrame(&QRect::setHeight, height); }
void TFrmMain::SetWindowLeft(int left) { PlaceFrame(&QRect::moveLeft, left); }
void TFrmMain::SetWindowTop(int top) { PlaceFrame(&QRect::moveTop, top); }
