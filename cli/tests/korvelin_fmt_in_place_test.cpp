// korvelin-fmt -i against other programs at work on the same files, links
// and files that are more than their bytes: a file is replaced only where
// it was read, only while it still is what was read, and keeps what it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "fmt_fixture.h"

namespace korvelin::cli::testing {
namespace {

const std::string kSource = "program p;\nbegin x:=1 end.\n";
const std::string kFormatted = "program p;\nbegin\n  x := 1\nend.\n";
const std::string kShim = KORVELIN_FAULT_SHIM;

std::string OneFailed(const std::string& message) {
    return message + "korvelin-fmt: 1 file: 0 reformatted, 0 unchanged, 1 failed\n";
}

class InPlace : public FmtDirectory {
protected:
    struct stat Stat(const std::string& name, bool follow = true) {
        struct stat st {};
        EXPECT_EQ((follow ? ::stat : ::lstat)((dir_ / name).c_str(), &st), 0) << name;
        return st;
    }
};

// Another program edits, deletes, renames or swaps the file after it was
// read and before it would be replaced: it is left as the other program left
// it, and nothing is left behind.
TEST_F(InPlace, AFileChangedMeanwhileIsLeftAsItIs) {
#ifdef KORVELIN_SANITIZED
    GTEST_SKIP() << "the sanitizers' run-time must come first; a preloaded shim cannot";
#endif
    const std::string changed = OneFailed("a.pas: changed while it was being formatted; left as it is\n");
    const struct {
        std::string Setup, Meanwhile;
        std::vector<std::string> Entries;
        std::string AfterA;  // a.pas afterwards; "" when there is none
    } cases[] = {
        {"", "echo edited > a.pas", {"a.pas"}, "edited\n"},
        {"", "echo saved > t && mv t a.pas", {"a.pas"}, "saved\n"},
        {"", "touch a.pas", {"a.pas"}, kSource},
        {"", "rm a.pas", {}, ""},
        {"", "mv a.pas b.pas", {"b.pas"}, ""},
        {"printf 'other\\n' > o.pas", "mv a.pas b.pas && ln -s o.pas a.pas", {"a.pas", "b.pas", "o.pas"}, "other\n"},
        {"ln a.pas h.pas", "echo edited > a.pas", {"a.pas", "h.pas"}, "edited\n"},
        {"ln a.pas h.pas", "rm a.pas", {"h.pas"}, ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        Write("a.pas", kSource);
        ASSERT_EQ(Shell(c.Setup).Status, 0);
        const ProcessResult r = Shell("LD_PRELOAD=" + kShim + " KORVELIN_BEFORE_FSYNC='" + c.Meanwhile +
                                      "' $FMT -i a.pas");
        EXPECT_EQ(r.Err, changed) << c.Meanwhile;
        EXPECT_EQ(r.Status, 3) << c.Meanwhile;
        EXPECT_EQ(Entries(), c.Entries) << c.Meanwhile;
        if (!c.AfterA.empty()) {
            EXPECT_EQ(Read("a.pas"), c.AfterA) << c.Meanwhile;
        }
        // The file renamed away, or its other link, as the other program left it.
        const std::string other = c.Meanwhile.starts_with("echo edited") ? "edited\n" : kSource;
        for (const std::string name : {"b.pas", "h.pas"}) {
            if (fs::exists(dir_ / name)) {
                EXPECT_EQ(Read(name), other) << c.Meanwhile;
            }
        }
    }
    // A second run that formats the file first leaves the first nothing to do.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    Write("a.pas", kSource);
    const ProcessResult r = Shell("LD_PRELOAD=" + kShim +
                                  " KORVELIN_BEFORE_FSYNC='env -u KORVELIN_BEFORE_FSYNC " + kProgram +
                                  " -i a.pas' $FMT -i a.pas");
    EXPECT_EQ(r.Err, "korvelin-fmt: 1 file: 1 reformatted, 0 unchanged, 0 failed\n"
                     "korvelin-fmt: 1 file: 0 reformatted, 1 unchanged, 0 failed\n");
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(Read("a.pas"), kFormatted);
    EXPECT_EQ(Entries(), std::vector<std::string>{"a.pas"});
}

// -i replaces regular files: a link named on the command line is followed
// to its target, a walk leaves links out and counts them, and anything else
// is refused before any file is touched.
TEST_F(InPlace, OnlyRegularFilesAreReplaced) {
    Write("tree/a.pas", kSource);
    Write("outside/x.pas", kSource);
    fs::create_symlink("../outside/x.pas", dir_ / "tree/l.pas");
    fs::create_symlink("/dev/stdout", dir_ / "tree/out.pas");
    fs::create_symlink("nothing.pas", dir_ / "dangling.pas");
    ASSERT_EQ(::mkfifo((dir_ / "fifo.pas").c_str(), 0600), 0);
    ProcessResult r = Run({"-i", "tree"});
    EXPECT_EQ(r.Err, "korvelin-fmt: 1 file: 1 reformatted, 0 unchanged, 0 failed; 2 symbolic links skipped\n");
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(Read("outside/x.pas"), kSource);
    EXPECT_TRUE(fs::is_symlink(dir_ / "tree/l.pas"));

    const std::string regularOnly = "korvelin-fmt: -i replaces regular files only: ";
    const struct {
        std::string Command, Err;
    } refused[] = {
        {"$FMT -i /dev/stdin 0<>tree/a.pas", regularOnly + "'/dev/stdin' is a name of the system's\n"},
        {"$FMT -i /dev/fd/3 3<>tree/a.pas", regularOnly + "'/dev/fd/3' is a name of the system's\n"},
        {"$FMT -i /proc/self/fd/0 <tree/a.pas", regularOnly + "'/proc/self/fd/0' is a name of the system's\n"},
        {"$FMT -i tree/out.pas", regularOnly + "'tree/out.pas' is a name of the system's\n"},
        {"ln -sf fifo.pas tofifo.pas && $FMT -i tofifo.pas", regularOnly + "'tofifo.pas' is a link to no regular file\n"},
        {"$FMT -i fifo.pas", regularOnly + "'fifo.pas' is a FIFO\n"},
        {"$FMT -i dangling.pas", regularOnly + "'dangling.pas' is a dangling link\n"},
    };
    Write("tree/a.pas", kSource);
    for (const auto& c : refused) {
        r = Shell(c.Command);
        EXPECT_EQ(r.Err, c.Err + kTryHelp) << c.Command;
        EXPECT_EQ(r.Status, 2) << c.Command;
        EXPECT_EQ(Read("tree/a.pas"), kSource) << c.Command;
    }
    // Named, the link's target is formatted and the link stays a link.
    r = Run({"-i", "tree/l.pas"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(Read("outside/x.pas"), kFormatted);
    EXPECT_TRUE(fs::is_symlink(dir_ / "tree/l.pas"));
    // -o through a dangling link makes the file it names.
    r = Run({"-o", "dangling.pas", "tree/a.pas"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.pas"));
    EXPECT_EQ(Read("nothing.pas"), kFormatted);
    fs::create_symlink("no/such/dir.pas", dir_ / "nowhere.pas");
    r = Run({"-o", "nowhere.pas", "tree/a.pas"});
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Err, "korvelin-fmt: cannot create a file beside 'nowhere.pas': No such file or directory\n");
    EXPECT_TRUE(fs::is_symlink(dir_ / "nowhere.pas"));
}

// Extended attributes (ACLs among them) go with the replacement or it is not
// made; hard links stay linked; a read-only file is left.
TEST_F(InPlace, TheFileKeepsWhatItWas) {
    Write("a.pas", kSource);
    const bool attributes = ::setxattr((dir_ / "a.pas").c_str(), "user.korvelin", "kept", 4, 0) == 0;
    ProcessResult r = Run({"-i", "a.pas"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(Read("a.pas"), kFormatted);
    if (attributes) {
        char value[16] = {};
        EXPECT_EQ(::getxattr((dir_ / "a.pas").c_str(), "user.korvelin", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
#ifndef KORVELIN_SANITIZED
        Write("a.pas", kSource);
        ASSERT_EQ(::setxattr((dir_ / "a.pas").c_str(), "user.korvelin", "kept", 4, 0), 0);
        r = Shell("LD_PRELOAD=" + kShim + " KORVELIN_FAULT=fsetxattr:95 $FMT -i a.pas");
        EXPECT_EQ(r.Err, OneFailed("a.pas: cannot keep the extended attributes of 'a.pas': Operation not "
                                   "supported; it is left as it was\n"));
        EXPECT_EQ(Read("a.pas"), kSource);
        EXPECT_EQ(Entries(), std::vector<std::string>{"a.pas"});
#endif
    }

    // An access ACL (the kernel's binary form) that lets group 4242 read
    // only: replaced without it, the group would get the mode's bits.
    Write("a.pas", kSource);
    std::string acl = {2, 0, 0, 0};
    const auto entry = [&](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        for (int i = 0; i < 2; ++i) acl += char(tag >> (8 * i));
        for (int i = 0; i < 2; ++i) acl += char(permissions >> (8 * i));
        for (int i = 0; i < 4; ++i) acl += char(id >> (8 * i));
    };
    entry(0x01, 6, ~0u);  // the owner
    entry(0x04, 4, ~0u);  // the group
    entry(0x08, 4, 4242);
    entry(0x10, 4, ~0u);  // the mask
    entry(0x20, 4, ~0u);  // the others
    const char* const kAcl = "system.posix_acl_access";
    if (::setxattr((dir_ / "a.pas").c_str(), kAcl, acl.data(), acl.size(), 0) == 0) {
        r = Run({"-i", "a.pas"});
        EXPECT_EQ(r.Status, 0);
        std::string kept(64, '\0');
        const ssize_t n = ::getxattr((dir_ / "a.pas").c_str(), kAcl, kept.data(), kept.size());
        EXPECT_EQ(kept.substr(0, std::size_t(std::max<ssize_t>(n, 0))), acl);
    }

    Write("a.pas", kSource);
    fs::create_hard_link(dir_ / "a.pas", dir_ / "h.pas");
    const ino_t inode = Stat("a.pas").st_ino;
    r = Run({"-i", "a.pas"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(Read("h.pas"), kFormatted);
    EXPECT_EQ(Stat("a.pas").st_ino, inode);
    EXPECT_EQ(Stat("a.pas").st_nlink, 2u);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.pas", "h.pas"}));
#ifndef KORVELIN_SANITIZED
    // A rewrite that fails puts the old content back.
    Write("a.pas", kSource);
    r = Shell("LD_PRELOAD=" + kShim + " KORVELIN_FAULT=write:28 $FMT -i a.pas");
    EXPECT_EQ(r.Err, OneFailed("a.pas: cannot save the old content of 'a.pas' beside it: No space left on "
                               "device; it is left as it was\n"));
    EXPECT_EQ(Read("h.pas"), kSource);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.pas", "h.pas"}));
#endif

    Write("r.pas", kSource);
    ::chmod((dir_ / "r.pas").c_str(), 0444);
    r = Run({"-i", "r.pas"});
    EXPECT_EQ(r.Err, OneFailed("r.pas: is read-only; left as it is\n"));
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(Read("r.pas"), kSource);
}

}  // namespace
}  // namespace korvelin::cli::testing
