#pragma once
// The options dialog: edits a working copy of the main window's options and
// formats a built-in example with it while the user changes them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>
#include <QPoint>
#include <QStringList>

#include "DialogToolkit.h"
#include "korvelin/engine.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTemporaryDir;

class TFrmOptions : public QDialog {
    Q_OBJECT
public:
    // exampleDir: where the example file goes; by default a private directory
    // made for this run and removed with the dialog.
    explicit TFrmOptions(korvelin::FormatOptions& currentOptions, QWidget* parent = nullptr,
                         const QString& exampleDir = QString());
    // The same over a layout of the caller's, which OK sets as well.
    TFrmOptions(korvelin::FormatOptions& currentOptions, korvelin::FormatChoices& currentChoices,
                QWidget* parent = nullptr, const QString& exampleDir = QString());
    ~TFrmOptions() override;

    using TRadioButton = korvelin::toolkit::TRadioButton;
    using TTabbedNotebook = korvelin::toolkit::TTabbedNotebook;
    using TSpinEdit = korvelin::toolkit::TSpinEdit;
    using TMemo = korvelin::toolkit::TMemo;

    // Components, as designed.
    QFrame* PnlAll;
    QFrame* Pnlbuttons;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QFrame* PnlTab;
    TTabbedNotebook* TabbedNotebook1;
    QFrame* PnlAllExample;
    QFrame* PnlAllIn;
    QLabel* PnlInputTitle;
    TMemo* MmoIn;
    QFrame* PnlAllOut;
    QLabel* PnlOutputTitle;
    TMemo* MmoOut;

    QGroupBox* RadioGroup2;
    TRadioButton* RbtDelphiToday;
    TRadioButton* RbtDelph1AndDelph2;
    TRadioButton* RaBtp6;
    TRadioButton* RaBV7;
    TRadioButton* RaBStdpas;
    QGroupBox* RadioGroup1;
    TRadioButton* RBtResWordFirstBig;
    TRadioButton* RBtResWordAllUpper;
    TRadioButton* RBtResWordAllLover;
    TRadioButton* RBtResWordDontChange;
    QGroupBox* RadioGroup8;
    TRadioButton* RaBPreFirstBig;
    TRadioButton* RaBPreUpper;
    TRadioButton* RaBPreLower;
    TRadioButton* RaBPreDontChange;
    QGroupBox* RadioGroup3;
    TRadioButton* RabSTDFirstBig;
    TRadioButton* RaBSTDAllUpper;
    TRadioButton* RaBSTDAllLower;
    TRadioButton* RaBSTDDontChange;
    QGroupBox* RadioGroup7;
    TRadioButton* RaBIdenFirstBig;
    TRadioButton* RaBIdenAllUpper;
    TRadioButton* RaBIdenAllLower;
    TRadioButton* RabIdenDontChange;
    TRadioButton* RaBIndWithSp;
    TRadioButton* RaBIndentWithTab;
    QLabel* Label1;
    TSpinEdit* SpESpacesPrLevel;
    QGroupBox* RadioGroup6;
    TRadioButton* RabSpacesOneSpace;
    TRadioButton* RaBSpacesDontChange;
    QGroupBox* RadioGroup9;
    TRadioButton* RaBNewLStd;
    TRadioButton* RaBNewLDontChange;
    QGroupBox* GrBStyle;
    TRadioButton* RaBStyleGuide;
    TRadioButton* RaBStyleDesign;
    // One for each of korvelin::app::kLayoutPoints, in its order.
    std::vector<QCheckBox*> ChBLayoutPoints;

    // The working copy; meaningful from FormShow until the dialog closes.
    korvelin::FormatOptions WorkingOptions{};
    korvelin::FormatChoices WorkingChoices{};
    QStringList ExampleLines;
    QString ExampleFileName;  // full path of "eks.pas"

    void ShowExampleInput();
    void FormatExample();

    // The example's host.
    void WriteText(std::string_view text, korvelin::TokenClass cls);
    void WriteNewLine();
    void ReportMessage(std::string_view text);

public slots:
    void FormCreate();
    void FormDestroy();
    void FormShow();
    void TabbedNotebook1Click();
    void OKBtnClick();
    void CancelBtnClick();
    void SpESpacesPrLevelChange();

    void RbtDelphiTodayClick();
    void RbtDelph1AndDelph2Click();
    void RaBtp6Click();
    void RaBV7Click();
    void RaBStdpasClick();
    void RBtResWordFirstBigClick();
    void RBtResWordAllUpperClick();
    void RBtResWordAllLoverClick();
    void RBtResWordDontChangeClick();
    void RaBPreFirstBigClick();
    void RaBPreUpperClick();
    void RaBPreLowerClick();
    void RaBPreDontChangeClick();
    void RabSTDFirstBigClick();
    void RaBSTDAllUpperClick();
    void RaBSTDAllLowerClick();
    void RaBSTDDontChangeClick();
    void RaBIdenFirstBigClick();
    void RaBIdenAllUpperClick();
    void RaBIdenAllLowerClick();
    void RabIdenDontChangeClick();
    void RaBIndWithSpClick();
    void RaBIndentWithTabClick();
    void RabSpacesOneSpaceClick();
    void RaBSpacesDontChangeClick();
    void RaBNewLStdClick();
    void RaBNewLDontChangeClick();
    void RaBStyleGuideClick();
    void RaBStyleDesignClick();
    void ChBLayoutPointClick(std::size_t point);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CreateComponents();
    void CreatePages();
    void ConnectHandlers();
    void WriteExampleFile() const;
    // The Layout page's buttons as WorkingChoices has them; no handler runs.
    void ShowLayoutChoices();
    QString MakePrivateDirectory();

    korvelin::FormatOptions& CurrentOptions;
    korvelin::FormatChoices OwnChoices{};  // the layout of a dialog given none
    korvelin::FormatChoices& CurrentChoices;
    std::unique_ptr<QTemporaryDir> PrivateDir;
    QString ExampleDirectory;
    std::string ExampleLineBuffer;
    unsigned PageVisits = 0;   // a newer page visit abandons an older one
    unsigned InputFills = 0;   // a newer fill of MmoIn abandons an older one
    std::optional<QPoint> LastPlace;  // where it was when last hidden
};
