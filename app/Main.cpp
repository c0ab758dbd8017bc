/*
 * Runs the main window of a formatter for Pascal sources: it reads a file, feeds it to the engine
 * and shows source and result side by side. The ways to open a file meet in OpenFile, and the work
 * itself is done by RunFormatKeeping. The engine calls back with pieces of text, line ends and
 * messages, which fill the output view, the text kept for saving and the waiting debug lines.
 * These callbacks also let the event loop run, so the flags Running and CancelRequested decide
 * what a command may do meanwhile and how a run is stopped. Saving, synchronized scrolling and
 * stepping through changes rest on what the last run left in Output, OutputSource and LineMap. The
 * remaining code builds the window and gives the settings code its accessors.
 */
#include "Main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>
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
#include "LayoutPoints.h"
#include "Panel.h"
#include "Pictures.h"
#include "Toolkit.h"
#include "errors.h"
#include "format_option_fields.h"
#include "korvelin/engine.h"
#include "Frmopt.h"
#include "Help.h"
#include "Review.h"
#include "TabExpansion.h"

using korvelin::app::Guarded;
using korvelin::app::GuardedSlot;
using korvelin::app::TAlign;
using korvelin::app::TPanel;

TFrmMain* FrmMain = nullptr;
// SettingsFiles and Help2Click read this when they are called, so it has to hold its value before
// FormCreate looks for the settings.
QString ProgramDirectory;

namespace {

// One byte more than a view keeps, so that it knows where a line is cut.
constexpr std::size_t kMaxLineLength = korvelin::TBigText::kMaxLineLength + 1;
// During a flood of engine messages, waiting messages are let through after
// this many, so that the program answers even when no output line comes.
constexpr int kMessagesPerProcessing = 1000;
// Shown alone until a file is read; a run then appends the file's name in parentheses.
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

// Compares device and inode, so a symbolic link, a hard link or another spelling of the path still
// counts as the same file. SaveOutputAs1Click relies on this to keep the source from being
// overwritten.
bool SameFile(const QString& a, const QString& b) {
    struct stat first {}, second {};
    // A save target that does not exist yet cannot be looked up, so one failed stat is enough to
    // fall back on comparing absolute paths.
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    // An inode number is unique only within its file system, hence the device has to match as
    // well.
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The output line being built. It never grows beyond kMaxLineLength.
std::string LineBuffer = [] {
    // Reserving the full length once spares the run repeated growth: the buffer is cleared after
    // each line and used again for the next.
    std::string buffer;
    buffer.reserve(kMaxLineLength);
    return buffer;
}();

// The place is given in the parent's pixels, since these buttons stand outside any layout. The
// icon size is the picture's own, so that it is drawn unscaled. The parent owns the button.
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

// The meaning of size follows the alignment: the height for Top, the width for Left, and nothing
// for Client, where callers leave it out of account by passing 0. The size is set before the panel
// is handed to its parent's alignment.
TPanel* MakePanel(TPanel* parent, const char* name, TAlign align, int size, const QString& caption = QString()) {
    auto* panel = new TPanel(parent, caption);
    panel->setObjectName(QString::fromLatin1(name));
    if (align == TAlign::Top) panel->resize(panel->width(), size);
    if (align == TAlign::Left) panel->resize(size, panel->height());
    parent->AddAligned(panel, align);
    return panel;
}

// The code font's designed size, and the sizes zoom may reach.
constexpr int kCodeFontPixels = 13;
// Together with the designed 13 pixels these bound the zoom steps: 6 - 13 = -7 at the least and 72
// - 13 = 59 at the most.
constexpr int kSmallestCodeFont = 6;
constexpr int kLargestCodeFont = 72;
// A pane's caption bar: its designed height, or its font's and this.
constexpr int kCaptionPadding = 8;

// Both views come from here, so that they start with the same font and the same line number
// setting. That setting has to agree with the check mark CreateMenu gives LineNumbers1, because no
// signal carries it over at the start.
korvelin::TBigText* MakeView(TPanel* parent, const char* name) {
    auto* view = new korvelin::TBigText(parent);
    view->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Courier"));
    font.setPixelSize(kCodeFontPixels);
    view->SetFont(font);
    view->SetScrollBars(korvelin::ssBoth);
    view->SetLineNumbers(true);
    view->SetShowMarks(true);
    parent->AddAligned(view, TAlign::Client);
    return view;
}

// The order of the calls is the order in the splitter. The input pane is made first and is
// therefore index 0 in the sizes that ApplySplitter sets and the splitterMoved handler reads.
TPanel* MakePane(QSplitter* splitter, const char* name) {
    auto* pane = new TPanel(splitter);
    pane->setObjectName(QString::fromLatin1(name));
    splitter->addWidget(pane);
    return pane;
}

}  // namespace

// The order matters: the handlers need the widgets and actions to exist, UpdateRecentItems needs
// both the menu entries and the list, and SetRunCommandsEnabled looks into OpenDialog1. The
// settings are not read here but in FormCreate.
TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(korvelin::app::ProgramIcon()));
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(9);
    // This raises a font change event before any pane exists; changeEvent returns early for that
    // case.
    setFont(font);
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, Qt::black);
    setPalette(colors);
    ApplyPlacement();
    setAcceptDrops(true);
    CreateComponents();
    CreateMenu();
    OpenDialog1 = std::make_unique<korvelin::app::TOpenDialog>(
        this, QStringList{QStringLiteral("Pascal sources (*.pas *.pp *.inc *.dpr *.lpr *.dpk)"),
                          QStringLiteral("All files (*)")});
    QFont dialogFont(QStringLiteral("System"));
    dialogFont.setPixelSize(13);
    FontDialog1 = std::make_unique<korvelin::app::TFontDialog>(this, dialogFont);
    SaveDialog1 = std::make_unique<korvelin::app::TOpenDialog>(
        this, QStringList{QStringLiteral("Pascal source file (*.pas)"), QStringLiteral("Delphi Project file (*.dpr)"),
                          QStringLiteral("All files (*)")},
        korvelin::app::TOpenDialog::Save);
    SaveDialog1->DefaultSuffix = QStringLiteral("pas");
    RecentFiles = std::make_unique<korvelin::app::TRecentFiles>();
    UpdateRecentItems();
    ConnectHandlers();
    SetRunCommandsEnabled(true);
}

TFrmMain::~TFrmMain() = default;

// Widgets are created with a parent, which deletes them, so the plain pointers kept in the form
// own nothing. Within a pane the title comes first, then the warning label, then the view that
// takes the remaining space.
void TFrmMain::CreateComponents() {
    auto* client = new TPanel(this);
    client->setFrameStyle(QFrame::NoFrame);
    setCentralWidget(client);

    PnlSpeedKeys = MakePanel(client, "PnlSpeedKeys", TAlign::Top, 30);
    PnlOpenSave = MakePanel(PnlSpeedKeys, "PnlOpenSave", TAlign::Left, 88);
    SpBOpen = MakeSpeedButton(PnlOpenSave, "SpBOpen", QStringLiteral("Open"), korvelin::app::OpenPicture(), 7, 1,
                              26, 27);
    const QSize standardIcon(19, 19);
    SpBReload = MakeSpeedButton(PnlOpenSave, "SpBReload", QStringLiteral("Reload"),
                                style()->standardIcon(QStyle::SP_BrowserReload).pixmap(standardIcon), 33, 1, 26, 27);
    SpBSave = MakeSpeedButton(PnlOpenSave, "SpBSave", QStringLiteral("Save Output As"),
                              style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(standardIcon), 59, 1, 26, 27);
    // The designed panel between the groups holds no button: not shown.
    PnlOptions = MakePanel(PnlSpeedKeys, "PnlOptions", TAlign::Left, 48);
    PnlOptions->hide();
    PnlView = MakePanel(PnlSpeedKeys, "PnlView", TAlign::Left, 160);
    SpBInput = MakeSpeedButton(PnlView, "SpBInput", QStringLiteral("Input"), korvelin::app::InputPicture(), 8, 1,
                               26, 27);
    SpBOutput = MakeSpeedButton(PnlView, "SpBOutput", QStringLiteral("Output"), korvelin::app::OutputPicture(),
                                40, 1, 26, 27);
    SpBBoth = MakeSpeedButton(PnlView, "SpBBoth", QStringLiteral("Input and Output"),
                              korvelin::app::BothPicture(), 80, 1, 46, 27);

    PnlMain = MakePanel(client, "PnlMain", TAlign::Client, 0);
    SplMain = new QSplitter(Qt::Horizontal, PnlMain);
    SplMain->setObjectName(QStringLiteral("SplMain"));
    SplMain->setChildrenCollapsible(false);
    PnlMain->AddAligned(SplMain, TAlign::Client);
    PnlIn = MakePane(SplMain, "PnlIn");
    PnlInputTitle = MakePanel(PnlIn, "PnlInputTitle", TAlign::Top, 25, QStringLiteral("Input"));
    MmoIn = MakeView(PnlIn, "MmoIn");
    PnlOut = MakePane(SplMain, "PnlOut");
    PnlOutputTitle = MakePanel(PnlOut, "PnlOutputTitle", TAlign::Top, 24, QStringLiteral("Output"));
    // The warning sits between the output's title and its view and stays hidden until ShowEarlyEnd
    // has something to say. It wraps, because the message may be longer than the pane is wide.
    LblEarlyEnd = new QLabel(PnlOut);
    LblEarlyEnd->setObjectName(QStringLiteral("LblEarlyEnd"));
    LblEarlyEnd->setWordWrap(true);
    LblEarlyEnd->setMargin(4);
    LblEarlyEnd->setAutoFillBackground(true);
    QPalette warning = LblEarlyEnd->palette();
    warning.setColor(QPalette::Window, QColor(255, 236, 160));
    warning.setColor(QPalette::WindowText, Qt::black);
    // The colours take effect as a filled bar only together with autoFillBackground; a plain label
    // leaves its background unpainted.
    LblEarlyEnd->setPalette(warning);
    PnlOut->AddAligned(LblEarlyEnd, TAlign::Top);
    LblEarlyEnd->hide();
    MmoOut = MakeView(PnlOut, "MmoOut");

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    LblLayout = new QLabel(statusBar());
    LblLayout->setObjectName(QStringLiteral("LblLayout"));
    statusBar()->addWidget(LblLayout);
    // Shows the choices the form starts with; FormCreate calls it again once the settings have
    // been read.
    ShowLayoutInForce();
}

void TFrmMain::CreateMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The menu keeps the system's font; only the panes follow the window's.
    // Complete, or the attributes it leaves open would follow the window's.
    MainMenu1->setFont(korvelin::CompleteFont(QApplication::font(MainMenu1)));
    // Gives each entry an object name besides its caption, so that it can be found by name
    // whatever its text says.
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
    // The entries are made once, empty, for the longest possible list. UpdateRecentItems later
    // sets their texts and hides the spare ones, so no action is created or deleted while the
    // program runs.
    for (int i = 0; i < korvelin::app::TRecentFiles::kMaxFiles; ++i) {
        QAction* recent = item(File1, "RecentFile", QString());
        // Replaces the shared name given by the helper with a numbered one: RecentFile1 for i = 0,
        // RecentFile2 for i = 1, and so on.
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
    // These three exclude each other, but no action group enforces it: the SpB...Click handlers
    // set all three marks themselves.
    for (QAction* mode : {Input1, Output1, Both1}) mode->setCheckable(true);
    // Matches the panes as CreateComponents leaves them, both shown. ViewMode and the handlers
    // take the mode from these marks, so marks and panes must not disagree.
    Both1->setChecked(true);
    N6 = separator(View1, "N6");
    LineNumbers1 = item(View1, "LineNumbers1", QStringLiteral("&Line Numbers"));
    SyncScroll1 = item(View1, "SyncScroll1", QStringLiteral("&Synchronized Scrolling"));
    // Checked before ConnectHandlers runs, so no toggled signal is acted on yet.
    for (QAction* option : {LineNumbers1, SyncScroll1}) {
        option->setCheckable(true);
        option->setChecked(true);
    }
    N7 = separator(View1, "N7");
    ZoomIn1 = item(View1, "ZoomIn1", QStringLiteral("Zoom &In"));
    // Ctrl+= too: where + needs Shift, that is the key pressed.
    ZoomIn1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ZoomOut1 = item(View1, "ZoomOut1", QStringLiteral("Zoom &Out"));
    ZoomOut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    ZoomReset1 = item(View1, "ZoomReset1", QStringLiteral("&Reset Zoom"));
    ZoomReset1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    N3 = separator(View1, "N3");
    Debug1 = item(View1, "Debug1", QStringLiteral("Debug"));

    Search1 = MainMenu1->addMenu(QStringLiteral("&Search"));
    Search1->setObjectName(QStringLiteral("Search1"));
    Find1 = item(Search1, "Find1", QStringLiteral("&Find..."));
    Find1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    FindNext1 = item(Search1, "FindNext1", QStringLiteral("Find &Next"));
    FindNext1->setShortcut(QKeySequence(Qt::Key_F3));
    // Until something is looked for, F3 is the views' key for the first line.
    FindNext1->setEnabled(false);
    N8 = separator(Search1, "N8");
    NextChange1 = item(Search1, "NextChange1", QStringLiteral("Next &Change"));
    NextChange1->setShortcut(QKeySequence(Qt::Key_F7));
    PreviousChange1 = item(Search1, "PreviousChange1", QStringLiteral("&Previous Change"));
    PreviousChange1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));

    Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Help2 = item(Help1, "Help2", QStringLiteral("Help"));
    N2 = separator(Help1, "N2");
    About1 = item(Help1, "About1", QStringLiteral("&About"));
}

// Handlers report failure by throwing, and Qt does not carry exceptions through its signals. A
// command that may throw is therefore connected through GuardedSlot, or wrapped in Guarded where a
// lambda is needed.
void TFrmMain::ConnectHandlers() {
    connect(SpBOpen, &QToolButton::clicked, this, GuardedSlot(this, &TFrmMain::SpBOpenClick));
    connect(SpBInput, &QToolButton::clicked, this, GuardedSlot(this, &TFrmMain::SpBInputClick));
    connect(SpBOutput, &QToolButton::clicked, this, GuardedSlot(this, &TFrmMain::SpBOutputClick));
    connect(SpBBoth, &QToolButton::clicked, this, GuardedSlot(this, &TFrmMain::SpBBothClick));
    connect(SpBReload, &QToolButton::clicked, this, GuardedSlot(this, &TFrmMain::Reload1Click));
    connect(SpBSave, &QToolButton::clicked, this, GuardedSlot(this, &TFrmMain::SaveOutputAs1Click));
    connect(Help2, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::Help2Click));
    connect(Find1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::Find1Click));
    connect(FindNext1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::FindNext1Click));
    connect(NextChange1, &QAction::triggered, this, [this] { Guarded([this] { GoToChange(true); }); });
    connect(PreviousChange1, &QAction::triggered, this, [this] { Guarded([this] { GoToChange(false); }); });
    connect(ZoomIn1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::ZoomIn1Click));
    connect(ZoomOut1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::ZoomOut1Click));
    connect(ZoomReset1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::ZoomReset1Click));
    // Listens to toggled, not triggered, so that setting the mark from code changes the views too.
    connect(LineNumbers1, &QAction::toggled, this, [this](bool on) {
        MmoIn->SetLineNumbers(on);
        MmoOut->SetLineNumbers(on);
    });
    connect(SyncScroll1, &QAction::toggled, this, [this](bool on) {
        // Switching on lines up the panes at once: the pane being worked in keeps its place and
        // the other one moves to it.
        if (on) FollowScroll(FocusedView(), FocusedView()->VertPos());
    });
    connect(MmoIn, &korvelin::TBigText::VertPosChanged, this, [this](std::int32_t top) { FollowScroll(MmoIn, top); });
    connect(MmoOut, &korvelin::TBigText::VertPosChanged, this,
            [this](std::int32_t top) { FollowScroll(MmoOut, top); });
    connect(SplMain, &QSplitter::splitterMoved, this, [this] {
        // Remembers the divider as the input's share in thousandths, so that it survives a resize.
        // Sizes of 300 and 500 give 300 * 1000 / 800 = 375.
        const QList<int> sizes = SplMain->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // With one pane hidden the sizes say nothing about the divider, and storing them would
        // lose the share that SpBBothClick restores. The test of total also keeps the division
        // from dividing by zero.
        if (PnlIn->isVisible() && PnlOut->isVisible() && total > 0) SplitterShare = sizes[0] * 1000 / total;
    });
    connect(Open1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::Open1Click));
    connect(Exit1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::Exit1Click));
    connect(Reload1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::Reload1Click));
    connect(SaveOutputAs1, &QAction::triggered, this, GuardedSlot(this, &TFrmMain::SaveOutputAs1Click));
    for (int i = 0; i < RecentItems.size(); ++i) {
        // Captures the position, not the name: the list is looked up when the entry is chosen,
        // since it changes as files are opened. The bounds test covers an entry beyond the current
        // list.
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

// Works out the places anew on each call, from the program's directory and the user's
// configuration directory. FormCreate and SaveOptions1Click both go through it, so that reading
// and saving agree on the file.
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
    ShowLayoutInForce();
}

// The captions of the options dialog's language page, in value order.
void TFrmMain::ShowLayoutInForce() {
    static const char* const languages[] = {"Standard pascal", "Turbo pascal ver. 6.0", "Turbo pascal ver. 7.0",
                                            "Delphi 1.0 and Delphi 2.0", "Delphi and FPC today"};
    // An empty name means that the points match no named style; the status bar then speaks of an
    // own choice.
    const std::string_view style = korvelin::app::StyleName(CurrentChoices);
    const std::uint8_t language = CurrentOptions.language_version;
    // A language value beyond the table is shown as its number instead of being used as an index:
    // 4 gives the last caption, 5 gives "5".
    LblLayout->setText(QStringLiteral("Style: ") +
                       (style.empty() ? QStringLiteral("own choice of points")
                                      : QString::fromLatin1(style.data(), qsizetype(style.size()))) +
                       QStringLiteral("    Language: ") +
                       (language < std::size(languages) ? QString::fromLatin1(languages[language])
                                                        : QString::number(language)));
}

// Going through FormResize hands the new width out again by the stored share, so the panes keep
// their proportion instead of what the splitter would choose.
void TFrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Guarded([this] { FormResize(); });
}

void TFrmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The frame's margins are known once the window system has framed the
    // window: the stored outer size can be given now.
    if (!FrameFitted && frameGeometry().size() != size()) {
        // Set before ApplyPlacement, which moves the window and may bring another move event here;
        // otherwise the correction could repeat. It also means that later moves by the user are
        // left alone.
        FrameFitted = true;
        ApplyPlacement();
    }
}

// Puts the window where PlacedFrame says, fitted to a screen. It can be called repeatedly: before
// the window is framed the margins count as zero, and moveEvent calls it again when they are
// known.
void TFrmMain::ApplyPlacement() {
    // A stored place may lie on a screen that is no longer there. Then the primary screen is used,
    // and with no screen at all the frame is taken as it is.
    const QScreen* on = QGuiApplication::screenAt(PlacedFrame.center());
    if (on == nullptr) on = QGuiApplication::primaryScreen();
    const QRect frame = on ? korvelin::app::FitToScreen(PlacedFrame, on->availableGeometry()) : PlacedFrame;
    const QSize margins = frameGeometry().size() - size();
    // A window's position is its frame's; its size is the inner one.
    move(frame.topLeft());
    // With a frame of 800 by 600 and margins of 8 by 30, the inner size becomes 792 by 570.
    resize(frame.size() - margins);
}

void TFrmMain::FormResize(QObject*) { ApplySplitter(); }

// Turns the stored share into pixel widths. A splitter too narrow to divide is left alone, and the
// share stays as it was for the next resize.
void TFrmMain::ApplySplitter() {
    const int total = SplMain->width() - SplMain->handleWidth();
    if (total <= 1) return;
    // The division rounds down and the output gets the rest, so the two widths always add up to
    // the total. A total of 999 with a share of 375 gives 374 and 625.
    const int input = total * SplitterShare / 1000;
    SplMain->setSizes({input, total - input});
}

// The limits leave each pane at least a twentieth of the width, so a value from outside cannot
// squeeze one of them to nothing.
void TFrmMain::SetSplitterPosition(int perMille) {
    SplitterShare = std::clamp(perMille, 50, 950);
    ApplySplitter();
}

void TFrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The constructor sets the font before the panes are made, and that event has no titles to
    // adjust.
    if (event->type() != QEvent::FontChange || PnlInputTitle == nullptr) return;
    // The designed heights are the least the bars get. A font 15 pixels high needs 15 + 8 = 23 and
    // changes nothing, one of 30 pixels makes both bars 38 high.
    const int height = QFontMetrics(font()).height() + kCaptionPadding;
    PnlInputTitle->SetHeight(std::max(25, height));
    PnlOutputTitle->SetHeight(std::max(24, height));
}

// --- running the engine -------------------------------------------------------

void TFrmMain::SetRunCommandsEnabled(bool enabled) {
    // Has to be called after Running, OpenDialog1->FileName or OutputSource has settled, since it
    // derives the state afresh from the last two. Commands that start no run, such as search, zoom
    // and the view modes, are not touched and stay usable during a run.
    SpBOpen->setEnabled(enabled);
    Open1->setEnabled(enabled);
    CodeStyle1->setEnabled(enabled);
    // Reloading needs a file to read again, whereas saving needs the output of a run that came to
    // its end: OutputSource is empty while a run is under way and after one that was cancelled.
    Reload1->setEnabled(enabled && !OpenDialog1->FileName.isEmpty());
    SpBReload->setEnabled(Reload1->isEnabled());
    SaveOutputAs1->setEnabled(enabled && !OutputSource.isEmpty());
    SpBSave->setEnabled(SaveOutputAs1->isEnabled());
    for (QAction* recent : RecentItems) recent->setEnabled(enabled);
    setAcceptDrops(enabled);
}

// Called often from within a run, but it enters the event loop only when the time is up, since
// doing so on each call would slow the run. The clock restarts after the events are handled, so
// their own duration does not count.
void TFrmMain::KeepAnswering() {
    if (!SinceAnswered.isValid() || SinceAnswered.elapsed() >= kAnswerMilliseconds) {
        QCoreApplication::processEvents();
        SinceAnswered.start();
    }
    // Tested on each call, not just after handling events, because the request may have come in
    // through WriteNewLine or ReportMessage. The exception unwinds through the engine and is
    // caught in RunFormatKeeping.
    if (CancelRequested) throw RunCancelled{};
}

// Formats the current file again from the top, as after a change of the code style; the messages
// of earlier runs are kept.
void TFrmMain::RunFormat() { RunFormatKeeping(false, false); }

void TFrmMain::RunFormatKeeping(bool keepPlace, bool opening) {
    // The engine is module-wide: while a run lets messages through, nothing
    // may start another. The commands are disabled as well, so this only
    // guards against calls from code.
    if (Running) return;
    Running = true;
    SetRunCommandsEnabled(false);
    // Cleans up on each way out: the normal end, the early return for a missing file, a cancelled
    // run and an error passed on to the caller.
    struct RunEnd {
        TFrmMain* Form;
        ~RunEnd() {
            korvelin::SetOutputLineMap(nullptr);
            Form->FlushMessages();
            // Cleared before the commands are enabled and before a postponed close, since
            // closeEvent would refuse again while it is set.
            Form->Running = false;
            Form->SetRunCommandsEnabled(true);
            // Queued, so that the window closes only after this run has returned to the event
            // loop, not from within its own call stack.
            if (Form->CloseAfterRun) QMetaObject::invokeMethod(Form, &QWidget::close, Qt::QueuedConnection);
        }
    } runEnd{this};
    // Taken before the views are loaded and cleared, which loses their positions. Reload puts both
    // back at the end.
    const QPoint inputPlace(MmoIn->HorzPos(), MmoIn->VertPos());
    const QPoint outputPlace(MmoOut->HorzPos(), MmoOut->VertPos());

    const auto logOptions = [this] {
        for (std::size_t i = 0; i < korvelin::kOptionCount; ++i) {
            const std::string_view name = korvelin::kOptionFields[i].Name;
            FrmDebug->MmoDebug->appendPlainText(QString::fromLatin1(name.data(), qsizetype(name.size())) +
                                                QLatin1Char('=') +
                                                QString::number(int(korvelin::FieldOf(CurrentOptions, i))));
        }
    };
    // A new file's messages start afresh, once it proved readable.
    if (!opening) logOptions();

    // A run cancelled in the middle of a line leaves its beginning here, which would otherwise
    // open the first line of this run.
    LineBuffer.clear();
    const QString fileName = OpenDialog1->FileName;
    // Returns without an error and without setting SourceRead; OpenFile recognizes this and goes
    // back to the previous file. OpenNamedFile tests the file beforehand so that the user hears of
    // it.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;
    const std::string name = korvelin::app::ToFileName(fileName);
    CancelRequested = false;
    SinceAnswered.start();
    try {
        const auto keepAnswering = [this] { KeepAnswering(); };
        // Read once: both views show the same bytes, whatever happens to the
        // file meanwhile.
        const std::string source = korvelin::app::ReadSourceFile(name, keepAnswering);
        // From here on the window belongs to the new file. If a later step throws, OpenFile sees
        // this flag and keeps the new name.
        SourceRead = true;
        if (opening) {
            FrmDebug->MmoDebug->clear();
            logOptions();
        }
        setWindowTitle(kCaption + QStringLiteral(" ( ") + fileName + QStringLiteral(" )"));
        // Empty when the source is expected to be read to its end; otherwise it names the place,
        // and the text goes both into the warning and into the reason for refusing to save.
        const std::string early = korvelin::app::EarlyEnd(source);
        // Known before the run: said at once, not only when saving.
        ShowEarlyEnd(early.empty() ? QString() : QString::fromStdString("at " + early));
        MmoIn->LoadFromText(source, keepAnswering);
        // The old result is dropped before the first new line arrives. Clearing OutputSource also
        // bars saving until this run is complete.
        MmoOut->Clear();
        Output.clear();
        OutputSource.clear();
        TextsSinceAnswered = 0;
        RunFile = name;
        // The engine gets the address of the member, and RunEnd takes it back. The map has to stay
        // in the form afterwards, since scrolling and change stepping use it.
        korvelin::SetOutputLineMap(&LineMap);
        // The engine delivers its result through the three callbacks while this call is still
        // running. Each of them may throw RunCancelled, in which case nothing below this call is
        // carried out.
        const std::int16_t result = korvelin::FormatText(
            source, [this](std::string_view text, korvelin::TokenClass cls) { WriteText(text, cls); },
            [this] { WriteNewLine(); }, [this](std::string_view text) { ReportMessage(text); }, CurrentOptions,
            CurrentChoices);
        // Set only now that the engine has returned: a name here is the sign that Output holds a
        // result. SetRunCommandsEnabled and SaveOutputAs1Click both go by it.
        OutputSource = fileName;
        OutputLineEnd = std::string(korvelin::app::SourceLineEnd(source));
        // A known early end takes precedence as the more exact reason. An empty string means
        // complete, and only then does SaveOutputAs1Click write anything.
        OutputIncomplete = !early.empty()                    ? QString::fromStdString("it stopped at " + early)
                           : result != korvelin::FormatDone ? QStringLiteral("it was abandoned")
                                                             : QString();
        if (early.empty() && result != korvelin::FormatDone)
            ShowEarlyEnd(QStringLiteral("at a fatal error of the scanner (View > Debug names it)"));
        korvelin::app::MarkChanges(*MmoIn, *MmoOut, LineMap);
        // The output followed its end while it came; now both show the
        // same place: the top, or after Reload where they were.
        const bool wasFollowing = std::exchange(Following, true);
        MmoIn->ScrollTo(keepPlace ? inputPlace.x() : 0, keepPlace ? inputPlace.y() : 0);
        MmoOut->ScrollTo(keepPlace ? outputPlace.x() : 0, keepPlace ? outputPlace.y() : 0);
        Following = wasFollowing;
    } catch (const RunCancelled&) {
        // The program is ending; what was shown stays until it does.
        Output.clear();
        // With the name cleared, the partial result cannot be saved.
        OutputSource.clear();
    }
}

// Takes the place as words to be fitted into the sentence; an empty string hides the warning left
// by an earlier run.
void TFrmMain::ShowEarlyEnd(const QString& where) {
    LblEarlyEnd->setVisible(!where.isEmpty());
    if (!where.isEmpty())
        LblEarlyEnd->setText(QStringLiteral("The formatting stopped early, ") + where +
                             QStringLiteral(": the output lacks the rest of the source."));
}

void TFrmMain::WriteText(std::string_view text, korvelin::TokenClass) {
    // Cuts only what the view will show. The buffer never exceeds the limit, so the subtraction
    // cannot wrap below zero, and once the buffer is full the piece appended is empty. Output gets
    // the whole text, so a long line is saved uncut.
    LineBuffer.append(text.substr(0, kMaxLineLength - LineBuffer.size()));
    Output.append(text);
    // Reading the clock for each small piece would cost too much, so it happens at every 256th.
    // This also keeps the window answering during a very long line, when WriteNewLine is not
    // called.
    if (++TextsSinceAnswered == kTextsPerLook) {
        TextsSinceAnswered = 0;
        KeepAnswering();
    }
}

void TFrmMain::WriteNewLine() {
    // Tabs are shown as in the input view, so the two read alike.
    bool dropped = false;
    // Only the copy for the view is expanded; the tabs stay in Output and so reach the saved file.
    const std::string shown = korvelin::ExpandTabs(LineBuffer, &dropped);
    // The buffer may hold one character more than the view keeps. A line that fills it is
    // therefore known to be too long, while one of exactly the view's limit is not reported as
    // cut.
    MmoOut->AddLine(shown, true, dropped || LineBuffer.size() > std::size_t(korvelin::TBigText::kMaxLineLength));
    Output.push_back('\n');
    // Handling messages at every third line makes the output appear as it grows. Restarting the
    // clock afterwards keeps KeepAnswering from doing the same work again straight away.
    if (MmoOut->Count() % 3 == 0) {
        korvelin::app::ProcessMessages();
        SinceAnswered.start();
    }
    LineBuffer.clear();
    // Comes last, after the line is stored and the buffer emptied, so a cancelled run leaves no
    // half-handled line.
    if (CancelRequested) throw RunCancelled{};
}

void TFrmMain::ReportMessage(std::string_view text) {
    // Lines beyond the memo's capacity would only push each other out.
    if (PendingMessages.size() == TFrmDebug::kMaxDebugLines) PendingMessages.removeFirst();
    // As korvelin-fmt says it: the file and the line first.
    PendingMessages.append(QString::fromLocal8Bit(RunFile) + QLatin1Char(':') +
                           QString::number(korvelin::ScannerLineNumber()) + QStringLiteral(": ") +
                           korvelin::app::FromEngineText(text));
    // Messages may come in great numbers without any output in between, so they have a count of
    // their own to let events through.
    if (++MessagesSinceProcessed == kMessagesPerProcessing) {
        MessagesSinceProcessed = 0;
        korvelin::app::ProcessMessages();
        SinceAnswered.start();
    }
    if (CancelRequested) throw RunCancelled{};
}

// The waiting lines go to the memo in one piece, which spares it an update for each message.
// Called at the end of a run and when the debug window is opened; an empty list adds no blank
// line.
void TFrmMain::FlushMessages() {
    if (PendingMessages.isEmpty()) return;
    FrmDebug->MmoDebug->appendPlainText(PendingMessages.join(QLatin1Char('\n')));
    PendingMessages.clear();
}

// --- commands -------------------------------------------------------------------

void TFrmMain::SpBOpenClick(QObject*) {
    // The dialog keeps its choice; the window's file changes only once the
    // chosen one is read.
    const QString shown = OpenDialog1->FileName;
    // Cancelling the dialog leaves everything as it was.
    if (!OpenDialog1->Execute()) return;
    // OpenDialog1->FileName doubles as the name of the window's current file. The choice is taken
    // out and the old name put back, so that OpenFile finds the old one to return to if reading
    // fails.
    const QString chosen = std::exchange(OpenDialog1->FileName, shown);
    OpenFile(chosen);
}

void TFrmMain::OpenFile(const QString& fileName) {
    // A file that cannot be read leaves the window on the file it shows.
    const QString previous = std::exchange(OpenDialog1->FileName, QFileInfo(fileName).absoluteFilePath());
    // Reset here because RunFormatKeeping only ever sets it; a value left by the previous file
    // would make a failed opening look like a success.
    SourceRead = false;
    korvelin::app::ProcessMessages();
    try {
        RunFormatKeeping(false, true);
    } catch (...) {
        // If the source was read and a later step failed, the views already show the new file and
        // the name must stay with them. Only a failure before that restores the old name.
        if (!SourceRead) OpenDialog1->FileName = previous;
        throw;
    }
    // A run can also return quietly without having read anything, when the file is gone or reading
    // was cancelled. Only a file that was read enters the recent list.
    if (SourceRead) {
        RememberFile(OpenDialog1->FileName);
    } else {
        OpenDialog1->FileName = previous;
    }
}

// For names that come from the recent list, the command line or a drop, where no dialog has made
// sure that the file exists.
void TFrmMain::OpenNamedFile(const QString& fileName) {
    if (Running) return;
    const QFileInfo file(fileName);
    if (!file.isFile()) {
        const std::string name = korvelin::app::ToFileName(fileName);
        // The test for a regular file sets no error number, so a fitting one is chosen here to
        // give the message the system's usual wording.
        const int error = file.isDir() ? EISDIR : ENOENT;
        throw korvelin::EInOutError("Cannot open file " + name + ": " + std::strerror(error));
    }
    OpenFile(fileName);
}

void TFrmMain::OpenFromCommandLine(const QStringList& arguments) {
    // The first argument is the program's own name, so fewer than two means that no file was
    // given.
    if (arguments.size() < 2) return;
    // With "a.pas b.pas" the list has three entries: the message names a.pas, and that file is
    // then opened.
    if (arguments.size() > 2)
        korvelin::app::ShowErrorMessage(QStringLiteral("Korvelin opens one file at a time: only ") + arguments[1] +
                                        QStringLiteral(" is opened"));
    OpenNamedFile(arguments[1]);
}

// By now the file is open, so trouble with storing the list is reported here and not passed on,
// which would make the opening itself look failed.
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
    // Done after a failed write too, so that the menu follows the list in memory.
    UpdateRecentItems();
}

void TFrmMain::UpdateRecentItems() {
    const QStringList& files = RecentFiles->Files();
    for (int i = 0; i < RecentItems.size(); ++i) {
        RecentItems[i]->setVisible(i < files.size());
        // The number before the name is the entry's access key. For i = 0 the file /src/a&b.pas
        // becomes "&1 /src/a&&b.pas", whose doubled sign keeps the name from claiming a key of its
        // own.
        if (i < files.size()) RecentItems[i]->setText(QStringLiteral("&%1 ").arg(i + 1) + MenuText(files[i]));
    }
    // Without entries the separator goes as well, or two would stand next to each other above
    // Exit.
    N5->setVisible(!files.isEmpty());
}

void TFrmMain::Open1Click(QObject* sender) { SpBOpenClick(sender); }

// Reads the file from disk again and returns both views to their places, so that an edit made
// elsewhere can be compared without searching for the spot.
void TFrmMain::Reload1Click(QObject*) {
    if (!OpenDialog1->FileName.isEmpty()) RunFormatKeeping(true, false);
}

void TFrmMain::SaveOutputAs1Click(QObject*) {
    // Repeats the conditions under which the command is enabled, since the handler can also be
    // called from code.
    if (Running || OutputSource.isEmpty()) return;
    if (!OutputIncomplete.isEmpty())
        throw korvelin::EInOutError("The output of " + korvelin::app::ToFileName(OutputSource) +
                                    " is not saved: it lacks the end of the source, since the formatting " +
                                    OutputIncomplete.toStdString());
    // The first time, the dialog starts in the source's folder; after that it keeps the user's
    // last choice.
    if (SaveDialog1->FileName.isEmpty()) SaveDialog1->FileName = QFileInfo(OutputSource).absolutePath();
    if (!SaveDialog1->Execute()) return;
    const QString target = SaveDialog1->FileName;
    const std::string name = korvelin::app::ToFileName(target);
    // Tested after the dialog, because only then is the target known, and before anything is
    // written.
    if (SameFile(target, OutputSource))
        throw korvelin::EInOutError("The output is not saved over its source " + name + ": choose another file");
    // Lines end as the source's do; what follows the last line end is only
    // the indentation the engine writes after it.
    std::string text;
    // One sixteenth extra covers two-character line ends as long as lines average 16 characters or
    // more. It is only a reservation: with shorter lines the string grows as usual.
    text.reserve(Output.size() + Output.size() / 16);
    // For "end.\n  " the last line end is at 4, so end becomes 5 and the two blanks are left out.
    // For "end.\nx" the rest is more than blanks and end becomes the full size, 6. Without any
    // line end the search covers the whole text.
    std::size_t end = Output.find_last_of('\n');
    end = end == std::string::npos ? 0 : end + 1;
    if (Output.find_first_not_of(" \t", end) != std::string::npos) end = Output.size();
    for (std::size_t i = 0; i < end; ++i) {
        // Output holds a bare line feed for each line the engine ended; here it becomes the line
        // end found in the source, so saving does not change the file's convention.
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
    // During a run this is reached from inside a callback. The request to cancel makes the run
    // throw as soon as it tests the flag, so that the calls below it can return to the event loop.
    QCoreApplication::quit();
}

// A run stands on the call stack below this event, so the window must not go away yet. The close
// is refused and noted, and RunEnd asks for it again when the run is over.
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
    // Accepts exactly one local file; several at once, a web address or dragged text are refused
    // while still being dragged.
    if (!Running && urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void TFrmMain::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Tested again, since the state at the drop need not be the one at the entry.
    if (Running || urls.size() != 1 || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    // An event handler is called by Qt directly, not through a guarded connection, so it has to
    // catch the errors of OpenNamedFile here.
    Guarded([this, &urls] { OpenNamedFile(urls.front().toLocalFile()); });
}

void TFrmMain::CodeStyle1Click(QObject*) {
    // FrmOptions is missing only when its creation failed at start-up.
    if (FrmOptions && korvelin::app::ShowModal(*FrmOptions) == korvelin::app::mrOk) {
        ShowLayoutInForce();
        RunFormat();
    }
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

void TFrmMain::Help2Click(QObject*) { korvelin::app::ShowProgramHelp(this, ProgramDirectory); }

// --- reviewing ------------------------------------------------------------------

korvelin::TBigText* TFrmMain::FocusedView() const {
    // The focus decides which pane a search or a step between changes applies to. If neither has
    // it, as after a click elsewhere, the output is taken unless it is hidden.
    if (MmoIn->hasFocus()) return MmoIn;
    if (MmoOut->hasFocus()) return MmoOut;
    return PnlOut->isHidden() ? MmoIn : MmoOut;
}

void TFrmMain::FollowScroll(korvelin::TBigText* from, std::int32_t vertPos) {
    // Moving the other pane raises its own signal, which comes back here; Following ends that
    // exchange after one step. During a run the line map is still being built and must not be
    // used.
    if (Following || Running || !SyncScroll1->isChecked() || LineMap.empty()) return;
    const bool fromInput = from == MmoIn;
    korvelin::TBigText* other = fromInput ? MmoOut : MmoIn;
    // The same line number means different places in the two texts, so the top line is translated
    // through the map in the direction needed.
    const std::int32_t line =
        fromInput ? korvelin::app::OutputLineOf(LineMap, vertPos) : korvelin::app::InputLineOf(LineMap, vertPos);
    Following = true;
    other->ScrollTo(other->HorzPos(), line);
    Following = false;
}

bool TFrmMain::FindNext(const QString& text) {
    korvelin::TBigText* view = FocusedView();
    // Kept even if nothing is found, so that F3 and the dialog offer the same text again.
    FindWhat = text;
    FindNext1->setEnabled(!text.isEmpty());
    // After a hit the line is selected, and the next search begins one line below it; otherwise it
    // would find the same line again. Without a selection it begins at the first visible line.
    const std::int32_t from = view->HasSelection() ? view->CurrentLine() + 1 : view->VertPos();
    const std::int32_t found = view->FindText(text, from);
    if (found < 0) {
        korvelin::app::ShowErrorMessage(QStringLiteral("Cannot find \"") + text + QStringLiteral("\""));
        return false;
    }
    view->ShowLine(found);
    return true;
}

void TFrmMain::Find1Click(QObject*) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, QStringLiteral("Find"), QStringLiteral("Find what:"), QLineEdit::Normal, FindWhat, &ok);
    // Cancel and an empty entry both leave the previous search text as it was.
    if (ok && !text.isEmpty()) FindNext(text);
}

void TFrmMain::FindNext1Click(QObject* sender) {
    if (FindWhat.isEmpty()) {
        Find1Click(sender);
    } else {
        FindNext(FindWhat);
    }
}

void TFrmMain::GoToChange(bool forward) {
    korvelin::TBigText* view = FocusedView();
    const std::int32_t from = view->HasSelection() ? view->CurrentLine() : (forward ? view->VertPos() - 1 : view->VertPos());
    const std::int32_t found = view->NextMarkedRun(from, forward);
    if (found < 0) {
        QApplication::beep();
        return;
    }
    view->ShowLine(found);
    // The other pane shows the change's other side, selected.
    korvelin::TBigText* other = view == MmoIn ? MmoOut : MmoIn;
    if (!LineMap.empty() && other->Count() > 0) {
        // The line found belongs to the pane in use, so it is translated before the other pane
        // selects it. An empty map or an empty view offers no counterpart and is skipped.
        const std::int32_t pair = view == MmoIn ? korvelin::app::OutputLineOf(LineMap, found)
                                                : korvelin::app::InputLineOf(LineMap, found);
        other->SelectLines(pair, pair);
    }
}

bool TFrmMain::SyncScroll() const { return SyncScroll1->isChecked(); }

// Changes the mark, not a separate flag. A real change raises toggled, so the panes line up just
// as when the user picks the entry.
void TFrmMain::SetSyncScroll(bool on) { SyncScroll1->setChecked(on); }

// --- zoom -----------------------------------------------------------------------

int TFrmMain::CodeFontPixels() const { return kCodeFontPixels + CodeZoom; }

// The zoom is kept as a distance in pixels from the designed size, so 0 is the normal view.
// Clamping gives -7 to 59; a step beyond either end has no effect.
void TFrmMain::SetZoom(int zoom) {
    CodeZoom = std::clamp(zoom, kSmallestCodeFont - kCodeFontPixels, kLargestCodeFont - kCodeFontPixels);
    ApplyZoom();
}

void TFrmMain::ApplyZoom() {
    for (korvelin::TBigText* view : {MmoIn, MmoOut}) {
        // Starts from the view's present font, so that only the size changes.
        QFont font = view->Font();
        font.setPixelSize(CodeFontPixels());
        view->SetFont(font);
    }
}

void TFrmMain::ZoomIn1Click(QObject*) { SetZoom(CodeZoom + 1); }
void TFrmMain::ZoomOut1Click(QObject*) { SetZoom(CodeZoom - 1); }
void TFrmMain::ZoomReset1Click(QObject*) { SetZoom(0); }

// --- view mode ------------------------------------------------------------------

void TFrmMain::SpBInputClick(QObject*) {
    // The mark tells whether this mode is already in force, and then there is nothing to
    // rearrange. The speed button and the menu entry share this handler, which is why it sets all
    // three marks.
    if (Input1->isChecked()) return;
    Input1->setChecked(true);
    Output1->setChecked(false);
    Both1->setChecked(false);
    PnlOut->hide();
    PnlIn->show();
    SplMain->refresh();
}

void TFrmMain::SpBOutputClick(QObject*) {
    if (Output1->isChecked()) return;
    Output1->setChecked(true);
    Both1->setChecked(false);
    Input1->setChecked(false);
    PnlOut->show();
    PnlIn->hide();
    SplMain->refresh();
}

void TFrmMain::SpBBothClick(QObject*) {
    if (Both1->isChecked()) return;
    Both1->setChecked(true);
    Output1->setChecked(false);
    Input1->setChecked(false);
    PnlOut->show();
    PnlIn->show();
    SplMain->refresh();
    // With both panes back, the stored share has to be applied again; the other two modes show a
    // single pane and need no division.
    FormResize();
}

// The menu entries hand over to the speed buttons' handlers, so that both ways do the same.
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
    // Adding half of dpi rounds to the nearest point. For 13 pixels at 96 dpi that is (936 + 48) /
    // 96 = 10.
    return (current.pixelSize() * 72 + dpi / 2) / dpi;
}

void TFrmMain::SetFontName(const std::string& name) {
    QFont changed = font();
    changed.setFamily(QString::fromStdString(name));
    setFont(changed);
}

// A positive size is in points. A value of -13 sets 13 pixels, which FontSize reports in points,
// so a negative size does not come back in that form.
void TFrmMain::SetFontSize(int size) {
    QFont changed = font();
    // A negative size is a height in pixels.
    if (size > 0)
        changed.setPointSize(size);
    else
        changed.setPixelSize(-size);
    setFont(changed);
}

// The numbers are what the settings code sees: 1 for input, 2 for output, 3 for both.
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

// The four setters below each change one value of the frame and place the window at once. Starting
// from the present frame keeps the other three values, so they can be called in any number.
void TFrmMain::PlaceFrame(void (QRect::*change)(int), int value) {
    PlacedFrame = frameGeometry();
    (PlacedFrame.*change)(value);
    ApplyPlacement();
}

// Setting the width or height keeps the left and top edges, while moving the left or top edge
// keeps the size; QRect's setLeft or setTop would resize the frame instead.
void TFrmMain::SetWindowWidth(int width) { PlaceFrame(&QRect::setWidth, width); }
void TFrmMain::SetWindowHeight(int height) { PlaceFrame(&QRect::setHeight, height); }
void TFrmMain::SetWindowLeft(int left) { PlaceFrame(&QRect::moveLeft, left); }
void TFrmMain::SetWindowTop(int top) { PlaceFrame(&QRect::moveTop, top); }
