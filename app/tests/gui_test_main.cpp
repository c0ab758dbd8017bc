// GoogleTest over real widgets: one application object for all tests. Without
// a display they run on the offscreen platform.
#include <gtest/gtest.h>

#include "Toolkit.h"
#include "scanner.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    korvelin::app::TApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    korvelin::InitScanner(nullptr);
    return RUN_ALL_TESTS();
}
