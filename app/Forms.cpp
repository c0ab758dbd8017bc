#include "Forms.h"

#include "About.h"
#include "Debug.h"
#include "Main.h"
#include "Toolkit.h"
#ifdef KORVELIN_HAVE_FRMOPT
#include "Frmopt.h"
#endif

TFrmOptions* FrmOptions = nullptr;

void CreateForms() {
    // Each reference is set before the window's creation handler runs.
    FrmMain = new TFrmMain;
    korvelin::app::Guarded([] { FrmMain->FormCreate(); });
#ifdef KORVELIN_HAVE_FRMOPT
    // The dialog's creation handler runs inside its constructor.
    korvelin::app::Guarded([] { FrmOptions = new TFrmOptions(FrmMain->CurrentOptions); });
#endif
    FrmAboutBox = new TFrmAboutBox;
    FrmDebug = new TFrmDebug;
}

void DestroyForms() {
    delete FrmDebug;
    FrmDebug = nullptr;
    delete FrmAboutBox;
    FrmAboutBox = nullptr;
#ifdef KORVELIN_HAVE_FRMOPT
    delete FrmOptions;
#endif
    FrmOptions = nullptr;
    delete FrmMain;
    FrmMain = nullptr;
}
