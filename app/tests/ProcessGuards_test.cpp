// What the process sees to when a signal ends it: run in a child process, as
// a death test.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <fstream>

#include "ProcessGuards.h"

namespace {

TEST(ProcessGuards, SignalsRemoveTheExampleDirectoryAndEndTheProcessByThem) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QTemporaryDir parent;
        const std::string directory = parent.filePath(QStringLiteral("korvelin-x")).toStdString();
        const std::string file = directory + "/eks.pas";
        ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
        std::ofstream(file) << "unit ShowHow;\r\n";
        const auto removeAndRaise = [&] {
            korvelin::app::RemoveOnSignal(file, directory);
            ::raise(signal);
        };
        EXPECT_EXIT(removeAndRaise(), testing::KilledBySignal(signal), "");
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(directory)));
    }
}

}  // namespace
