// What the process sees to at its start and when a signal ends it: run in a
// child process each, as a death test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>

#include "ProcessGuards.h"

namespace {

// Closes 0 and 2, lets the guard open them, and exits 0 when both are
// /dev/null.
[[noreturn]] void CloseAndReopen() {
    ::close(0);
    ::close(2);
    korvelin::app::OpenStandardDescriptors();
    struct stat null {};
    struct stat in {};
    struct stat err {};
    ::stat("/dev/null", &null);
    const bool ok = ::fstat(0, &in) == 0 && ::fstat(2, &err) == 0 && in.st_rdev == null.st_rdev &&
                    err.st_rdev == null.st_rdev;
    std::_Exit(ok ? 0 : 1);
}

TEST(ProcessGuards, ClosedStandardDescriptorsGetDevNull) {
    EXPECT_EXIT(CloseAndReopen(), testing::ExitedWithCode(0), "");
}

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
