// Korvelin light: start-up, the message loop, and the end without saving.
#include <QDir>
#include <QTimer>

#include "Forms.h"
#include "Main.h"
#include "Pictures.h"
#include "ProcessGuards.h"
#include "Toolkit.h"
#include "korvelin/engine.h"
#include "standard_descriptors.h"

int main(int argc, char** argv) {
    // Before anything opens a file that could take their place.
    korvelin::OpenStandardDescriptors();
    korvelin::app::TApplication application(argc, argv);
    application.setWindowIcon(QIcon(korvelin::app::ProgramIcon()));
    ProgramDirectory = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (!ProgramDirectory.endsWith(QDir::separator())) ProgramDirectory += QDir::separator();
    // A fatal scanner error's letter goes to the standard output; the window
    // shows the run's own message about it.
    korvelin::SetScannerOutput(stdout);

    CreateForms();
    FrmMain->show();
    // "korvelin FILE": opened once the window is on the screen.
    const QStringList arguments = QCoreApplication::arguments();
    QTimer::singleShot(0, FrmMain, [arguments] {
        korvelin::app::Guarded([&] { FrmMain->OpenFromCommandLine(arguments); });
    });
    const int result = application.exec();
    DestroyForms();
    return result;
}
