#include "Forms.h"

#include "About.h"
#include "Debug.h"
#include "Main.h"
#include "Toolkit.h"
#include "Frmopt.h"

TFrmOptions* FrmOptions = nullptr;

void CreateForms() {
    // Each reference is set before the window's creation handler runs.
    FrmMain = new TFrmMain;
    korvelin::app::Guarded([] { FrmMain->FormCreate(); });
    // The dialog's creation handler runs inside its constructor.
    korvelin::app::Guarded([] { FrmOptions = new TFrmOptions(FrmMain->CurrentOptions, FrmMain->CurrentChoices); });
    FrmAboutBox = new TFrmAboutBox;
    FrmDebug = new TFrmDebug;
}

void DestroyForms() {
    delete FrmDebug;
    FrmDebug = nullptr;
    delete FrmAboutBox;
    FrmAboutBox = nullptr;
    delete FrmOptions;
    FrmOptions = nullptr;
    delete FrmMain;
    FrmMain = nullptr;
}
