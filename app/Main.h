#pragma once
// The main window: the source file beside its formatted text, the tool bar
// and the menu, and the host of the formatting engine.
#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Settings.h"
#include "SettingsLocation.h"
#include "korvelin/engine.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QMenuBar;
class QToolButton;
class TFrmOptions;

namespace korvelin {
class TBigText;
}
namespace korvelin::app {
class TPanel;
class TOpenDialog;
class TFontDialog;
class TRecentFiles;
}

class TFrmMain : public QMainWindow, private korvelin::TSettingsHost {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The formatting options in force; nine zeros until the settings file is
    // read.
    korvelin::FormatOptions CurrentOptions{};
    // The layout beside them; the design's until the settings file says
    // otherwise. The block-structure messages keep the design's texts.
    korvelin::FormatChoices CurrentChoices{};

    // Components, as designed.
    korvelin::app::TPanel* PnlSpeedKeys;
    korvelin::app::TPanel* PnlOpenSave;
    QToolButton* SpBOpen;
    QToolButton* SpBReload;
    QToolButton* SpBSave;
    korvelin::app::TPanel* PnlOptions;
    korvelin::app::TPanel* PnlView;
    QToolButton* SpBInput;
    QToolButton* SpBOutput;
    QToolButton* SpBBoth;
    korvelin::app::TPanel* PnlMain;
    QSplitter* SplMain;  // between the panes
    korvelin::app::TPanel* PnlIn;
    korvelin::app::TPanel* PnlInputTitle = nullptr;
    korvelin::TBigText* MmoIn;
    korvelin::app::TPanel* PnlOut;
    korvelin::app::TPanel* PnlOutputTitle = nullptr;
    QLabel* LblEarlyEnd;  // above the output: why it lacks the end of the source
    QLabel* LblLayout;    // in the status bar: the style and the language in force
    korvelin::TBigText* MmoOut;

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Open1;
    QAction* Reload1;
    QAction* SaveOutputAs1;
    QAction* N1;
    QList<QAction*> RecentItems;  // the last files opened, most recent first
    QAction* N5;
    QAction* Exit1;
    QMenu* Options1;
    QAction* CodeStyle1;
    QAction* N4;
    QAction* Font1;
    QAction* SaveOptions1;
    QMenu* View1;
    QAction* Input1;
    QAction* Output1;
    QAction* Both1;
    QAction* N6;
    QAction* LineNumbers1;
    QAction* SyncScroll1;
    QAction* N7;
    QAction* ZoomIn1;
    QAction* ZoomOut1;
    QAction* ZoomReset1;
    QAction* N3;
    QAction* Debug1;
    QMenu* Search1;
    QAction* Find1;
    QAction* FindNext1;
    QAction* N8;
    QAction* NextChange1;
    QAction* PreviousChange1;
    QMenu* Help1;
    QAction* Help2;
    QAction* N2;
    QAction* About1;

    std::unique_ptr<korvelin::app::TOpenDialog> OpenDialog1;
    std::unique_ptr<korvelin::app::TFontDialog> FontDialog1;
    std::unique_ptr<korvelin::app::TOpenDialog> SaveDialog1;
    std::unique_ptr<korvelin::app::TRecentFiles> RecentFiles;

    // True from the start of RunFormat until FormatText has returned; the
    // commands that start a run are disabled meanwhile.
    bool RunInProgress() const { return Running; }

    // Formats the file last chosen in OpenDialog1 into the output view. The
    // file is read once, for both views. A close request or Exit during the
    // run stops it within a fraction of a second.
    void RunFormat();

    // Opens a file as File > Open does once the dialog has chosen it.
    void OpenFile(const QString& fileName);
    // The same for a file named outside the dialog (command line, a drop, the
    // recent files): a file that is not there is reported.
    void OpenNamedFile(const QString& fileName);
    // "korvelin FILE": the program's arguments after its name.
    void OpenFromCommandLine(const QStringList& arguments);

    // The engine's whole output of the last run that formatted its file to
    // the end, line ends as LF; what Save Output As writes.
    const std::string& OutputText() const { return Output; }
    // For each output line of the last run, the source line (from 1) it
    // starts in.
    const std::vector<std::uint32_t>& OutputLineMap() const { return LineMap; }

    // The next line of the focused pane (the output pane when neither has
    // the focus) after its caret line that holds text, letter case aside,
    // wrapping round; false, with a message, when none does.
    bool FindNext(const QString& text);
    // The next or the previous run of changed lines in the focused pane.
    void GoToChange(bool forward);
    // The code font's size: the designed 13 pixels plus the zoom.
    int CodeFontPixels() const;

    // The engine's host; called only from inside FormatText.
    void WriteText(std::string_view text, korvelin::TokenClass cls);
    void WriteNewLine();
    void ReportMessage(std::string_view text);

    // The handlers; the sender is not used.
    void FormCreate(QObject* sender = nullptr);
    void FormResize(QObject* sender = nullptr);
    void SpBOpenClick(QObject* sender = nullptr);
    void SpBInputClick(QObject* sender = nullptr);
    void SpBOutputClick(QObject* sender = nullptr);
    void SpBBothClick(QObject* sender = nullptr);
    void Open1Click(QObject* sender = nullptr);
    void Reload1Click(QObject* sender = nullptr);
    void SaveOutputAs1Click(QObject* sender = nullptr);
    void Exit1Click(QObject* sender = nullptr);
    void CodeStyle1Click(QObject* sender = nullptr);
    void Font1Click(QObject* sender = nullptr);
    void SaveOptions1Click(QObject* sender = nullptr);
    void Input1Click(QObject* sender = nullptr);
    void Output1Click(QObject* sender = nullptr);
    void Both1Click(QObject* sender = nullptr);
    void Debug1Click(QObject* sender = nullptr);
    void About1Click(QObject* sender = nullptr);
    void Help2Click(QObject* sender = nullptr);
    void Find1Click(QObject* sender = nullptr);
    void FindNext1Click(QObject* sender = nullptr);
    void ZoomIn1Click(QObject* sender = nullptr);
    void ZoomOut1Click(QObject* sender = nullptr);
    void ZoomReset1Click(QObject* sender = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The pane captions grow with the window's font.
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateComponents();
    void CreateMenu();
    void ConnectHandlers();
    void SetRunCommandsEnabled(bool enabled);
    // The file's run: keepPlace shows the lines shown before (Reload); a
    // file that cannot be read leaves the window as it was.
    void RunFormatKeeping(bool keepPlace, bool opening);
    void ShowEarlyEnd(const QString& why);
    void ShowLayoutInForce();
    // The other pane follows a pane's first line by the line map.
    void FollowScroll(korvelin::TBigText* from, std::int32_t vertPos);
    korvelin::TBigText* FocusedView() const;
    void ApplyZoom();
    // The splitter at the stored share of the panes' width.
    void ApplySplitter();
    void FlushMessages();
    // The settings file beside the program, or the user's (SettingsLocation.h).
    korvelin::TSettingsFiles SettingsFiles() const;
    std::string SettingsFile() const;
    // Lets waiting messages through when the run has kept them waiting a
    // while, and ends the run when a close was asked for meanwhile.
    void KeepAnswering();
    void RememberFile(const QString& fileName);
    void UpdateRecentItems();
    // The stored frame, fitted to the screen it opens on; the inner size
    // follows from the frame's margins once the window system tells them.
    void ApplyPlacement();
    // Changes one side of the stored frame and places the window by it.
    void PlaceFrame(void (QRect::*change)(int), int value);

    // The settings file's view of the window.
    std::string FontName() const override;
    int FontSize() const override;
    void SetFontName(const std::string& name) override;
    void SetFontSize(int size) override;
    int ViewMode() const override;
    int WindowWidth() const override;
    int WindowHeight() const override;
    int WindowLeft() const override;
    int WindowTop() const override;
    void SetWindowWidth(int width) override;
    void SetWindowHeight(int height) override;
    void SetWindowLeft(int left) override;
    void SetWindowTop(int top) override;
    int Zoom() const override { return CodeZoom; }
    void SetZoom(int zoom) override;
    int SplitterPosition() const override { return SplitterShare; }
    void SetSplitterPosition(int perMille) override;
    bool SyncScroll() const override;
    void SetSyncScroll(bool on) override;
    korvelin::FormatOptions& Options() override { return CurrentOptions; }
    const korvelin::FormatOptions& Options() const override { return CurrentOptions; }
    korvelin::FormatChoices& Choices() override { return CurrentChoices; }
    const korvelin::FormatChoices& Choices() const override { return CurrentChoices; }

    bool Running = false;
    bool CancelRequested = false;  // a close or Exit came during the run
    bool CloseAfterRun = false;
    QElapsedTimer SinceAnswered;
    int TextsSinceAnswered = 0;

    // What the last run produced: the whole output, the source's line end,
    // and why it does not hold the whole source, if it does not.
    std::string Output;
    std::string OutputLineEnd = "\n";
    QString OutputSource;
    QString OutputIncomplete;
    std::vector<std::uint32_t> LineMap;
    std::string RunFile;  // the file of the run, for its messages
    bool SourceRead = false;  // the last run read its file
    bool Following = false;  // a pane follows the other: it does not lead back
    QString FindWhat;
    int CodeZoom = 0;
    int SplitterShare = 500;
    bool RecentWriteReported = false;

    QRect PlacedFrame{351, 124, 526, 341};
    bool FrameFitted = false;
    // The engine's messages not yet in the debug memo. A file full of illegal
    // characters reports one message per byte, and the memo takes a second
    // per ten thousand lines added one by one; so the messages go in as one
    // block when the run ends or the debug window is opened.
    QStringList PendingMessages;
    int MessagesSinceProcessed = 0;
};

// The four windows, each created once at start-up (CreateForms).
extern TFrmMain* FrmMain;
extern TFrmOptions* FrmOptions;

// The directory of the executable, with its separator: where the settings
// file lives.
extern QString ProgramDirectory;
