// GoogleTest over real widgets: one application object for all tests. Without
// a display they run on the offscreen platform, with one screen of 1280 x 1024
// whose windows get frames, as on a desktop.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

#include "Toolkit.h"

int main(int argc, char** argv) {
    QTemporaryDir config;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString screens = config.filePath(QStringLiteral("screens.json"));
        std::ofstream(screens.toStdString())
            << R"({"windowFrameMargins": true, "screens": [{"name": "test", "x": 0, "y": 0, "width": 1280, "height": 1024}]})";
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toLocal8Bit());
    }
    // The list of recent files goes to the test's own configuration directory.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    korvelin::app::TApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
