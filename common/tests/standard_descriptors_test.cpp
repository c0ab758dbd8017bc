// Run in a child process, as a death test.
#include "standard_descriptors.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Closes 0 and 2, lets the guard open them, and exits 0 when both are
// /dev/null.
[[noreturn]] void CloseAndReopen() {
    ::close(0);
    ::close(2);
    korvelin::OpenStandardDescriptors();
    struct stat null {};
    struct stat in {};
    struct stat err {};
    ::stat("/dev/null", &null);
    const bool ok = ::fstat(0, &in) == 0 && ::fstat(2, &err) == 0 && in.st_rdev == null.st_rdev &&
                    err.st_rdev == null.st_rdev;
    std::_Exit(ok ? 0 : 1);
}

TEST(StandardDescriptors, ClosedStandardDescriptorsGetDevNull) {
    EXPECT_EXIT(CloseAndReopen(), testing::ExitedWithCode(0), "");
}

}  // namespace
