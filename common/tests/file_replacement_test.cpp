/*
 * Exercises replacing a file by way of a temporary beside it: create, copy owner and mode, write,
 * sync, close, rename. The fixture gives each test an empty directory, so a leftover temporary
 * shows up as an extra entry. The WriteAll test touches no file: it swaps the write call in the
 * shared table that AtomicFileSystemCalls() returns, and puts the old table back at the end.
 */
#include "file_replacement.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace korvelin {
namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs in parallel apart. Tests within one process reuse the
        // name, so TearDown has to remove the directory.
        dir_ = fs::temp_directory_path() / ("korvelin_replacement_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        target_ = (dir_ / "out.pas").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        return names;
    }
    std::string Read() const {
        std::ifstream in(target_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
    std::string target_;
};

TEST_F(FileReplacementTest, ReplacesTheFileAndKeepsItsMode) {
    // The unnamed stream closes at the end of the statement, so the text is on file before the
    // mode is changed and read.
    std::ofstream(target_) << "old\n";
    ::chmod(target_.c_str(), 0640);
    struct stat existing {};
    ASSERT_EQ(::stat(target_.c_str(), &existing), 0);
    FileReplacement r;
    ASSERT_TRUE(r.Create((dir_ / ".out.pas.korvelin-XXXXXX").string()));
    // The last six characters are those put in place of XXXXXX; everything before them must come
    // through unchanged.
    EXPECT_EQ(r.TemporaryName().substr(0, r.TemporaryName().size() - 6), (dir_ / ".out.pas.korvelin-").string());
    EXPECT_TRUE(r.KeepOwner(existing) && r.KeepMode(&existing) && r.Write("new\n") && r.Write("more\n"));
    // Both writes went to the temporary, so the target keeps its old text until the rename.
    EXPECT_EQ(Read(), "old\n");
    EXPECT_TRUE(r.Sync() && r.Close() && r.RenameOver(target_) && FileReplacement::SyncDirectoryOf(target_));
    EXPECT_EQ(r.TemporaryName(), "");
    EXPECT_EQ(Read(), "new\nmore\n");
    EXPECT_EQ(fs::status(target_).permissions(), fs::perms(0640));
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.pas"});
}

TEST_F(FileReplacementTest, ANewFileGetsTheUmasksMode) {
    // A plain new file gets 0666 without the mask's bits: 0666 & ~027 = 0640. The mask belongs to
    // the whole process, hence the reset below.
    const mode_t mask = ::umask(027);
    FileReplacement r;
    // 4 is the length of ".tmp", the part of the name after the Xs.
    ASSERT_TRUE(r.Create((dir_ / ".korvelin-XXXXXX.tmp").string(), 4));
    EXPECT_TRUE(r.TemporaryName().ends_with(".tmp"));
    EXPECT_TRUE(r.KeepMode(nullptr) && r.Close() && r.RenameOver(target_));
    ::umask(mask);
    EXPECT_EQ(fs::status(target_).permissions(), fs::perms(0640));
}

// An abandoned replacement leaves the old file and nothing else, and errno
// tells what went wrong before.
TEST_F(FileReplacementTest, AbandonedReplacementLeavesTheOldFile) {
    std::ofstream(target_) << "old\n";
    {
        FileReplacement r;
        ASSERT_TRUE(r.Create((dir_ / ".out.pas.korvelin-XXXXXX").string()));
        EXPECT_TRUE(r.Write("new\n"));
        EXPECT_EQ(Entries().size(), 2u);
        // Set last in the scope, so that only the destructor of r runs between here and the check
        // of errno.
        errno = ENOSPC;
    }
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(Read(), "old\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.pas"});
}

// Short writes go on; a write that takes nothing is EIO, a failed one keeps
// its errno.
TEST(WriteAll, ShortFailedAndStalledWrites) {
    // Static, because lambdas used as plain function pointers cannot capture locals.
    static std::string written;
    static int calls;
    const struct {
        const char* name;
        ssize_t (*write)(int, const void*, size_t);
        bool ok;
        int error;  // when not ok
        std::string written;
    } cases[] = {
        {"short writes",
         [](int, const void* data, size_t) -> ssize_t {
             // Takes one byte a call, so "abc" arrives whole only if WriteAll moves on by what was
             // taken, three times.
             written += *static_cast<const char*>(data);
             return 1;
         },
         true, 0, "abc"},
        {"interrupted, then taken",
         [](int, const void* data, size_t size) -> ssize_t {
             if (calls++ == 0) {
                 errno = EINTR;
                 return -1;
             }
             written.append(static_cast<const char*>(data), size);
             return ssize_t(size);
         },
         true, 0, "abc"},
        {"disk full", [](int, const void*, size_t) -> ssize_t { errno = ENOSPC; return -1; }, false, ENOSPC, ""},
        {"no progress", [](int, const void*, size_t) -> ssize_t { return 0; }, false, EIO, ""},
    };
    const AtomicFileCalls saved = AtomicFileSystemCalls();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        written.clear();
        calls = 0;
        // The "no progress" case sets no errno itself, so with 0 here the EIO must come from
        // WriteAll.
        errno = 0;
        AtomicFileSystemCalls().Write = c.write;
        EXPECT_EQ(WriteAll(7, "abc"), c.ok);
        if (!c.ok) {
            EXPECT_EQ(errno, c.error);
        }
        EXPECT_EQ(written, c.written);
    }
    AtomicFileSystemCalls() = saved;
}

}  // namespace
}  // namespace korvelin
