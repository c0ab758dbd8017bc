// Korvelin light: start-up, the message loop, and the end without saving.
#include <QDir>

#include "Forms.h"
#include "Main.h"
#include "Pictures.h"
#include "Toolkit.h"
#include "scanner.h"

int main(int argc, char** argv) {
    korvelin::app::TApplication application(argc, argv);
    application.setWindowIcon(QIcon(korvelin::app::ProgramIcon()));
    ProgramDirectory = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (!ProgramDirectory.endsWith(QDir::separator())) ProgramDirectory += QDir::separator();
    // The scanner comes last of the modules.
    korvelin::InitScanner();

    CreateForms();
    FrmMain->show();
    const int result = application.exec();
    DestroyForms();
    return result;
}
