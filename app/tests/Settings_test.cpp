/*
 * Runs the reading and writing of the settings file against real files in a temporary directory
 * and checks both the bytes on disk and what reaches the window. The Settings fixture owns the
 * directory, the file path and a RecordingHost; a test usually stores some text, calls Read, then
 * compares the host's log, its options and the stored text. Parameterized fixtures built on it
 * cover unusable fonts and out-of-range numbers, and one that forks a child process covers an
 * installed program. Tests that read repeatedly start from a fresh host, because its log only
 * grows.
 */
#include "Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <cerrno>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "SettingsLocation.h"
#include "file_replacement.h"
#include "errors.h"

namespace {

namespace fs = std::filesystem;
using korvelin::FormatOptions;

// The main window's side of the file: its present values, and a log of every
// value applied to it.
class RecordingHost : public korvelin::TSettingsHost {
public:
    // These values equal the entries of kFirstStartFile, so a test that leaves the host alone and
    // has no file yet expects exactly that text.
    std::string Name = "Courier New";
    int Size = 9, Mode = 3, Width = 526, Height = 341, Left = 351, Top = 124;
    FormatOptions Current{};
    std::vector<std::string> Applied;

    std::string FontName() const override { return Name; }
    int FontSize() const override { return Size; }
    // The log entry is made before the member changes and is spelled as in the file, "Name=Arial"
    // for instance. Comparing the log therefore checks the order of the calls as well as their
    // values.
    void SetFontName(const std::string& name) override { Apply("Name", name); Name = name; }
    void SetFontSize(int size) override { Apply("Size", size); Size = size; }
    int ViewMode() const override { return Mode; }
    int WindowWidth() const override { return Width; }
    int WindowHeight() const override { return Height; }
    int WindowLeft() const override { return Left; }
    int WindowTop() const override { return Top; }
    void SetWindowWidth(int v) override { Apply("Width", v); Width = v; }
    // The log uses the file's own lower-case spelling for height and top, unlike Width and Left.
    void SetWindowHeight(int v) override { Apply("height", v); Height = v; }
    void SetWindowLeft(int v) override { Apply("Left", v); Left = v; }
    void SetWindowTop(int v) override { Apply("top", v); Top = v; }
    // The caller gets a reference and fills the fields directly, so option values leave no trace
    // in Applied. Tests compare Current instead.
    FormatOptions& Options() override { return Current; }
    const FormatOptions& Options() const override { return Current; }
    korvelin::FormatChoices& Choices() override { return Layout; }
    const korvelin::FormatChoices& Choices() const override { return Layout; }
    korvelin::FormatChoices Layout{};
    // How the code is shown: kept, not logged.
    int Zoom() const override { return CodeZoom; }
    void SetZoom(int zoom) override { CodeZoom = zoom; }
    int SplitterPosition() const override { return Splitter; }
    void SetSplitterPosition(int perMille) override { Splitter = perMille; }
    bool SyncScroll() const override { return Sync; }
    void SetSyncScroll(bool on) override { Sync = on; }
    // These match Zoom=0, Splitter=500 and SyncScroll=1 in kFirstStartFile. The splitter is in
    // thousandths, so 500 is the middle.
    int CodeZoom = 0, Splitter = 500;
    bool Sync = true;

private:
    // The text overload does the appending; the int one converts the number and passes it on, so
    // 526 is logged as "Width=526".
    void Apply(const char* key, const std::string& value) { Applied.push_back(std::string(key) + "=" + value); }
    void Apply(const char* key, int value) { Apply(key, std::to_string(value)); }
};

// The exact bytes of a file written from an untouched host: LF line ends, two blank lines between
// sections and none after the last. There is no [Layout] section, because the layout still is the
// design's.
constexpr const char* kFirstStartFile =
    "[Font]\n"
    "Name=Courier New\n"
    "Size=9\n"
    "\n"
    "\n"
    "[View]\n"
    "InOut=3\n"
    "Width=526\n"
    "height=341\n"
    "Left=351\n"
    "top=124\n"
    "Zoom=0\n"
    "Splitter=500\n"
    "SyncScroll=1\n"
    "\n"
    "\n"
    "[Options]\n"
    "case_reserved_word=0\n"
    "case_std_directive=0\n"
    "case_predef_type=0\n"
    "case_identifier=0\n"
    "space_or_tab=0\n"
    "number_of_indents=0\n"
    "spacing=0\n"
    "newlining=0\n"
    "language_version=0\n";

// The order is that in which the reading applies the window's values; a change of order there
// fails the comparisons.
const std::vector<std::string> kDesignWindow = {"Width=526", "height=341", "Left=351", "top=124"};

class Settings : public testing::Test {
protected:
    // The process id and the test's name keep simultaneous runs apart. For a parameterized test
    // the name holds a slash, as in "Name/0", so the path gains a level, which is why
    // create_directories is used rather than create_directory.
    void SetUp() override {
        Dir = fs::temp_directory_path() /
              ("korvelin-settings-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, so that a
        // first-start test really finds no file.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        // The slash is added here because SettingsFilePath expects the directory to end in one.
        File = korvelin::SettingsFilePath(Dir.string() + "/");
    }
    void TearDown() override { fs::remove_all(Dir); }

    // Binary mode keeps CR LF and other bytes as given. The stream is a temporary, so the file is
    // flushed and closed by the end of the statement and can be read straight away.
    void Store(const std::string& text) { std::ofstream(File, std::ios::binary) << text; }
    // A file that does not exist reads as an empty string, so a comparison with the expected text
    // fails rather than the helper.
    std::string Stored() const {
        std::ifstream in(File, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The file with [Options] holding the given lines, after a usable font.
    void StoreWith(const std::string& view, const std::string& options) {
        // The font is complete and usable, so the reading has no reason to rewrite the file, and
        // each log starts with "Name=Arial", "Size=12".
        Store("[Font]\nName=Arial\nSize=12\n[View]\n" + view + "[Options]\n" + options);
    }
    // Reads; returns the message of the exception it raised, or "".
    std::string Read() {
        // Turning the exception into text lets a test go on and check how much was applied to Host
        // before the reading stopped.
        try {
            korvelin::ReadSettings(File, Host);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    fs::path Dir;
    std::string File;
    // Read applies to this host, and its log carries over from one call to the next within a test.
    RecordingHost Host;
};

// The name is simply appended, so the directory has to bring its own trailing slash.
TEST_F(Settings, FileNameIsTheProgramDirectoryAndKorvelinIni) {
    EXPECT_EQ(korvelin::SettingsFilePath("/opt/tools/"), "/opt/tools/Korvelin.INI");
}

// With no file, the window's present values are written first and then read back. The window
// entries are applied again, but the font is not, since it came from the window in the first
// place.
TEST_F(Settings, FirstStartWritesTheDesignValuesAndReadsThemBack) {
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(Stored(), kFirstStartFile);
    EXPECT_EQ(Host.Applied, kDesignWindow);  // the font stays as it is
    EXPECT_EQ(Host.Current, FormatOptions{});
}

// The host is moved away from the file's values beforehand, for example Size from 9 to 20 and
// Width from 526 to 1000, so that the reading has to bring them back. Here the font came from the
// file, so Name and Size are logged too.
TEST_F(Settings, SecondStartReadsTheFileWithoutWriting) {
    Store(kFirstStartFile);
    Host = RecordingHost{};
    Host.Name = "Arial";
    Host.Size = 20;
    Host.Width = 1000;
    Host.Current.case_identifier = 2;
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(Stored(), kFirstStartFile);
    EXPECT_EQ(Host.Applied, (std::vector<std::string>{"Name=Courier New", "Size=9", "Width=526",
                                                      "height=341", "Left=351", "top=124"}));
    EXPECT_EQ(Host.Current, FormatOptions{});
}

// Nearly every value differs from its default, and Left is negative, so an entry that is skipped
// or swapped on the way out or back shows up.
TEST_F(Settings, WritesEveryEntryFromTheWindow) {
    Host.Name = "Times New Roman";
    Host.Size = 14;
    Host.Mode = 2;
    Host.Width = 800;
    Host.Height = 600;
    Host.Left = -2000;
    Host.Top = 0;
    // The nine values stand in the order of the [Options] entries: the 200 is number_of_indents
    // and the final 3 is language_version.
    Host.Current = FormatOptions{1, 2, 3, 0, 1, 200, 1, 1, 3};
    Host.CodeZoom = -3;
    Host.Splitter = 620;
    Host.Sync = false;
    korvelin::WriteSettings(File, Host);
    EXPECT_EQ(Stored(),
              "[Font]\nName=Times New Roman\nSize=14\n\n\n"
              "[View]\nInOut=2\nWidth=800\nheight=600\nLeft=-2000\ntop=0\nZoom=-3\nSplitter=620\nSyncScroll=0\n\n\n"
              "[Options]\ncase_reserved_word=1\ncase_std_directive=2\ncase_predef_type=3\n"
              "case_identifier=0\nspace_or_tab=1\nnumber_of_indents=200\nspacing=1\n"
              "newlining=1\nlanguage_version=3\n");
    // A fresh host proves that the values come from the file. InOut=2 is missing from its log,
    // because that entry is written but not read back.
    RecordingHost reader;
    korvelin::ReadSettings(File, reader);
    EXPECT_EQ(reader.Applied, (std::vector<std::string>{"Name=Times New Roman", "Size=14", "Width=800",
                                                        "height=600", "Left=-2000", "top=0"}));
    EXPECT_EQ(reader.Current, Host.Current);
    EXPECT_EQ(std::make_tuple(reader.CodeZoom, reader.Splitter, reader.Sync), std::make_tuple(-3, 620, false));
}

// A file without a usable font entry gets the window's font written into it;
// its view and options are read as stored.
struct BadFontCase {
    // The [Font] section as stored; the test appends the same view and options to each.
    const char* Font;
    const char* Written;  // the font section afterwards: keys already present keep their place
};
// GoogleTest finds this overload through the type's namespace. Going through PrintToString shows
// line breaks as \n, so a failing case fits on one line.
void PrintTo(const BadFontCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.Font)); }

// What an unusable font entry turns into: the host's own Courier New at 9, followed by the two
// blank lines that precede the next section.
constexpr const char* kDesignFont = "[Font]\nName=Courier New\nSize=9\n\n\n";

class SettingsBadFont : public Settings, public testing::WithParamInterface<BadFontCase> {};

TEST_P(SettingsBadFont, WritesTheWindowsFontAndKeepsTheRest) {
    // The sections are stored without blank lines between them, and the rewrite adds two before
    // [Options]. Entries missing here, such as Zoom or spacing, are not added: only the font
    // section gains entries.
    const std::string rest =
        "[View]\nInOut=1\nWidth=800\nheight=600\nLeft=10\ntop=20\n"
        "[Options]\ncase_reserved_word=2\nnumber_of_indents=4\nlanguage_version=3\n";
    // Values other than the defaults, so that the check at the end can tell a reset to 0, 500 and
    // true from values left untouched.
    Host.CodeZoom = 7;
    Host.Splitter = 100;
    Host.Sync = false;
    Store(std::string(GetParam().Font) + rest);
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(Stored(),
              std::string(GetParam().Written) +
              "[View]\nInOut=1\nWidth=800\nheight=600\nLeft=10\ntop=20\n\n\n"
              "[Options]\ncase_reserved_word=2\nnumber_of_indents=4\nlanguage_version=3\n");
    // No Name or Size: the window's font went into the file and was not applied back to the
    // window.
    EXPECT_EQ(Host.Applied, (std::vector<std::string>{"Width=800", "height=600", "Left=10", "top=20"}));
    // Options that the file does not mention read as 0, so only the first, sixth and ninth fields
    // are set.
    EXPECT_EQ(Host.Current, (FormatOptions{2, 0, 0, 0, 0, 4, 0, 0, 3}));
    // A file from before the view's later entries: the code shown as then.
    EXPECT_EQ(std::make_tuple(Host.CodeZoom, Host.Splitter, Host.Sync), std::make_tuple(0, 500, true));
}

// A bad half discards the whole font: Arial with Size=0 becomes Courier New at 9, not Arial at 9.
// In the last case Size was already present and stays in first place, with Name added behind it.
INSTANTIATE_TEST_SUITE_P(Entries, SettingsBadFont,
                         testing::Values(BadFontCase{"[Font]\nName=ERROR\nSize=9\n", kDesignFont},
                                         BadFontCase{"[Font]\nName=Arial\nSize=0\n", kDesignFont},
                                         BadFontCase{"[Font]\nName=Arial\nSize=big\n", kDesignFont},
                                         BadFontCase{"[Font]\nName=Arial\n", kDesignFont},
                                         BadFontCase{"[Font]\n", kDesignFont},
                                         BadFontCase{"[Font]\nSize=9\n",
                                                     "[Font]\nSize=9\nName=Courier New\n\n\n"}));

// Text and an empty value give 300 for Width and height, and a missing top gives 1. These are the
// reading's own defaults, not the window's present 526, 341 and 124.
TEST_F(Settings, ViewValuesNotIntegersReadAsTheirDefaults) {
    StoreWith("Width=abc\nheight=\nLeft=1x\n", "");
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(Host.Applied, (std::vector<std::string>{"Name=Arial", "Size=12", "Width=300", "height=300",
                                                      "Left=1", "top=1"}));
}

// The file says 1 and the host keeps its 3. The host offers no setter for the mode, so the entry
// only records it.
TEST_F(Settings, InOutIsNotRead) {
    StoreWith("InOut=1\n", "");
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(Host.Mode, 3);
}

// A value out of its field's range stops the reading there; what was read
// before stays applied.
struct RangeCase {
    const char* View;
    const char* Options;
    // Lists just the window entries reached before the stop; the test puts the two font entries in
    // front.
    std::vector<std::string> Applied;  // after the font
    FormatOptions Options_;
};
// Prints both parts joined, since a case puts its bad value in one or the other.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.View) + c.Options); }

class SettingsRange : public Settings, public testing::WithParamInterface<RangeCase> {};

TEST_P(SettingsRange, StopsWithRangeCheckError) {
    const RangeCase& c = GetParam();
    // The sevens mark fields that the reading has not reached: a missing option would be read as
    // 0, so a 7 left over means that the reading stopped first.
    Host.Current = FormatOptions{7, 7, 7, 7, 7, 7, 7, 7, 7};
    StoreWith(c.View, c.Options);
    EXPECT_EQ(Read(), "Range check error");
    // The stored font is usable and applied before the view, so it heads the log in each case.
    std::vector<std::string> applied = {"Name=Arial", "Size=12"};
    applied.insert(applied.end(), c.Applied.begin(), c.Applied.end());
    EXPECT_EQ(Host.Applied, applied);
    EXPECT_EQ(Host.Current, c.Options_);
}

// What a file with a font but no view entries applies. It differs from kDesignWindow, which comes
// from a host's own values being written and read back.
const std::vector<std::string> kDefaultWindow = {"Width=300", "height=300", "Left=1", "top=1"};

// The limits lie at 16 bits for the window and at a byte for number_of_indents: 40000 exceeds
// 32767, -32769 is one below -32768, and 256 is one above 255. In the second case Width and height
// are applied before Left fails. In the last, the five options before number_of_indents have
// become 0, and the rest keep their 7.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsRange,
    testing::Values(
        RangeCase{"Width=40000\n", "", {}, {7, 7, 7, 7, 7, 7, 7, 7, 7}},
        RangeCase{"Left=-32769\n", "", {"Width=300", "height=300"}, {7, 7, 7, 7, 7, 7, 7, 7, 7}},
        RangeCase{"", "case_reserved_word=-1\n", kDefaultWindow, {7, 7, 7, 7, 7, 7, 7, 7, 7}},
        RangeCase{"", "case_identifier=7\n", kDefaultWindow, {0, 0, 0, 7, 7, 7, 7, 7, 7}},
        RangeCase{"", "number_of_indents=256\n", kDefaultWindow, {0, 0, 0, 0, 0, 7, 7, 7, 7}}));

// 32768 is one more than a signed 16-bit number holds. The size is checked before the name is
// applied, so not even Arial reaches the window. Unlike Size=0, this does not count as a missing
// font, so the file is not rewritten.
TEST_F(Settings, FontSizeOutOfRangeStopsBeforeAnything) {
    Store("[Font]\nName=Arial\nSize=32768\n");
    EXPECT_EQ(Read(), "Range check error");
    EXPECT_TRUE(Host.Applied.empty());
    EXPECT_EQ(Stored(), "[Font]\nName=Arial\nSize=32768\n");
}

// 257 does not stop the reading but arrives as 1, which is 257 - 256, whereas 200 fits its field
// and arrives unchanged. Compare number_of_indents=256 in the range cases, which does stop it.
TEST_F(Settings, OptionValuesFittedToTheirFields) {
    StoreWith("", "case_reserved_word=257\nnumber_of_indents=200\n");
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(Host.Current, (FormatOptions{1, 0, 0, 0, 0, 200, 0, 0, 0}));
}

// The directory is not created for the write. The failure ends the reading too, so neither window
// values nor options are applied.
TEST_F(Settings, UnwritableDirectoryAtFirstStart) {
    File = korvelin::SettingsFilePath((Dir / "missing").string() + "/");
    EXPECT_EQ(Read(), "Unable to write to " + File);
    EXPECT_TRUE(Host.Applied.empty());  // the rest of the reading is skipped
    EXPECT_EQ(Host.Current, FormatOptions{});
}

TEST_F(Settings, UnwritableFileOnSave) {
    // A directory of that name cannot be replaced by a file, and this holds even when the tests
    // run as root, whom permissions would not stop.
    fs::create_directory(File);  // a directory in the file's place
    try {
        korvelin::WriteSettings(File, Host);
        // Reaching this line means that WriteSettings returned normally, which has to count as a
        // failure.
        ADD_FAILURE() << "no error";
    } catch (const korvelin::EInOutError& e) {
        EXPECT_EQ(e.what(), "Unable to write to " + File);
    }
}

}  // namespace

namespace {

// Files the INI facility would not give back as they stand, and a file too
// large to be ours: neither read nor written over, by the start-up rewrite
// and Save Options alike.
TEST_F(Settings, RefusedFilesAreNeitherReadNorWritten) {
    // The binary text needs its length of 30 because it contains a NUL: 26 bytes of entries plus
    // 4. In the "twice" case [font] and [Font] count as one section and name matches Name, so case
    // is ignored. The last text also ends with a comment, yet the size is reported, so that check
    // comes first. The one without a font would otherwise be a candidate for the start-up rewrite.
    const struct {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"CR LF", "[Font]\r\nName=Arial\r\nSize=12\r\n", "has CR LF or CR line ends"},
        {"byte order mark", "\xEF\xBB\xBF[Font]\nName=Arial\nSize=12\n", "starts with a byte order mark"},
        {"line without =", "[Font]\nName=Arial\nSize=12\nremember this\n", "has a line without '=' (line 4)"},
        {"binary", std::string("[Font]\nName=Arial\nSize=12\n\x01\x02\x00\xff", 30), "holds binary content"},
        {"no font, line without =", "[View]\nWidth=600\nnotes\n", "has a line without '=' (line 3)"},
        {"twice", "[Font]\nName=Arial\nSize=12\n[font]\nname=Times\n", "has the key name twice in one section (line 5)"},
        {"comment last", "[Font]\nName=Arial\nSize=12\n; the end\n\n", "ends with a comment after its last entry"},
        {"over 1 MB", "[Font]\nName=Arial\nSize=12\n; " + std::string(1 << 20, 'x') + "\n", "is larger than 1 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.text);
        // An empty log for each case, so that anything applied belongs to this file.
        Host = RecordingHost{};
        const std::string message = "The settings file " + File + " " + c.why + ": it is neither read nor written over";
        EXPECT_EQ(Read(), message);
        EXPECT_TRUE(Host.Applied.empty());
        EXPECT_EQ(Host.Current, FormatOptions{});
        try {
            // Saving examines the existing file as well and has to refuse it with the same message
            // as the reading.
            korvelin::WriteSettings(File, Host);
            ADD_FAILURE() << "written";
        } catch (const korvelin::EInOutError& e) {
            EXPECT_EQ(e.what(), message);
        }
        // Compared byte for byte, since even a tidied line end would mean that the file had been
        // written.
        EXPECT_EQ(Stored(), c.text);
    }
}

// The file is read and then saved through the same host. Position 0 shows that the leading comment
// is still the first line, and the foreign section has to survive together with its entry.
TEST_F(Settings, CommentsBlankLinesAndOtherSectionsAreKept) {
    Store("; mine\n[Font]\nName=Arial\nSize=12\n\n[Other]\nkey=value\n");
    EXPECT_EQ(Read(), "");
    korvelin::WriteSettings(File, Host);
    EXPECT_EQ(Stored().find("; mine\n"), 0u) << Stored();
    EXPECT_NE(Stored().find("[Other]\nkey=value\n"), std::string::npos) << Stored();
}

// The system calls of the replacement fail one at a time: "Unable to write
// to" the file, the old file whole, and no temporary file left behind.
TEST_F(Settings, FailedWriteLeavesTheOldFileWhole) {
    using Calls = korvelin::AtomicFileCalls;
    // Static, because the replacement functions are plain function pointers: a lambda converts to
    // one only if it captures nothing, and a static variable needs no capture.
    static int failures;
    const struct {
        const char* name;
        Calls calls;
    } cases[] = {
        {"disk full", {[](int, const void*, size_t) -> ssize_t { errno = ENOSPC; return -1; }, ::fsync, ::rename}},
        {"short then full",
         {[](int fd, const void* data, size_t size) -> ssize_t {
              // The first call accepts at most 10 bytes and the next one fails, so the writer has
              // to carry on after a short write and still report the later error. A write that
              // returns 0, as in the "no progress" case, has to end in an error rather than in an
              // endless loop.
              if (failures++ == 0) return ::write(fd, data, size < 10 ? size : 10);
              errno = ENOSPC;
              return -1;
          },
          ::fsync, ::rename}},
        {"no progress", {[](int, const void*, size_t) -> ssize_t { return 0; }, ::fsync, ::rename}},
        {"fsync", {::write, [](int) { errno = EIO; return -1; }, ::rename}},
        {"rename", {::write, ::fsync, [](const char*, const char*) { errno = EXDEV; return -1; }}},
    };
    Store(kFirstStartFile);
    // Makes the new content differ from the stored one; otherwise a file that had been replaced
    // after all would look untouched.
    Host.Width = 999;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is shared by all cases, so each has to start again at 0 for the short write
        // to come first.
        failures = 0;
        // AtomicFileSystemCalls gives access to one shared table, so a copy is kept and put back
        // before the next case or test writes.
        const Calls saved = korvelin::AtomicFileSystemCalls();
        korvelin::AtomicFileSystemCalls() = c.calls;
        std::string message;
        try {
            korvelin::WriteSettings(File, Host);
        } catch (const korvelin::EInOutError& e) {
            message = e.what();
        }
        korvelin::AtomicFileSystemCalls() = saved;
        EXPECT_EQ(message, "Unable to write to " + File);
        EXPECT_EQ(Stored(), kFirstStartFile);
        // The settings file is the only entry allowed in the directory; a second one would be a
        // temporary file left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
    }
    // With the real calls back in place the same save succeeds, so the failures above came from
    // the replaced calls alone.
    korvelin::WriteSettings(File, Host);
    EXPECT_NE(Stored().find("Width=999\n"), std::string::npos);
}

// Replacing a file by renaming a new one over it would give it the new file's mode. Mode 640
// differs from the usual 644, so a mode that is not carried over is noticed.
TEST_F(Settings, ReplacedFileKeepsItsPermissions) {
    Store(kFirstStartFile);
    fs::permissions(File, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    korvelin::WriteSettings(File, Host);
    EXPECT_EQ(fs::status(File).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}


// An installed program: its directory is root's, the user's configuration
// directory their own. Each case runs in a child process as an ordinary user
// (nobody when the tests run as root), so that the directory really is
// unwritable; the child's failures come back as text.
class SettingsLocation : public Settings {
protected:
    // The base has to run first, since it creates Dir. Dir is then opened to mode 755 whatever the
    // umask, because the child running as another user has to pass through it.
    void SetUp() override {
        Settings::SetUp();
        fs::permissions(Dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        Program = (Dir / "bin").string() + "/";
        Config = (Dir / "config").string() + "/";
        fs::create_directory(Program);
        fs::create_directory(Config);
        Beside = korvelin::SettingsFilePath(Program);
        Own = Config + "korvelin/Korvelin.INI";
    }
    // Write permission has to come back before the base removes the tree: an ordinary user cannot
    // delete entries from a directory without it.
    void TearDown() override {
        fs::permissions(Program, fs::perms::owner_all, fs::perm_options::add);
        Settings::TearDown();
    }
    // The program directory made unwritable, and the configuration directory
    // the user's.
    void Install() {
        // Mode 555 lets anyone list and enter the directory but create nothing in it. Root would
        // not be held back by that, hence the change of user in the child.
        fs::permissions(Program, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        // Only root has to hand the directory over. For an ordinary user it already belongs to the
        // account that the child runs under.
        if (::getuid() == 0 && ::chown(Config.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << "chown";
    }
    // What the window does: locate, read the file beside the program first,
    // then the user's. Returns the failures seen in the child, or "".
    std::string StartAsUser(const std::function<std::string(RecordingHost&)>& after = {}) {
        // The child works on a copy of the fixture, so nothing it does to Host is visible to the
        // parent. Checks on the host therefore belong in the after callback, and only text and
        // files come back.
        int channel[2];
        if (::pipe(channel) != 0) return "no pipe";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            std::string failures;
            // The group has to change first: once the user id has been given up, the process may
            // no longer change its group.
            if (::getuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) failures = "setuid";
            try {
                // Called in the child because the choice of file depends on what the current user
                // may write.
                const korvelin::TSettingsFiles files = korvelin::LocateSettings(Program, Config);
                // The false keeps this reading from writing: a file beside the program that lacks
                // a font is left as it is.
                if (!files.ReadFirst.empty()) korvelin::ReadSettings(files.ReadFirst, Host, false);
                // The same host is used again, so the user's entries replace those read first, and
                // a first start saves what the first file supplied.
                korvelin::ReadSettings(files.File, Host);
                if (after) failures += after(Host);
            } catch (const std::exception& e) {
                failures += e.what();
            }
            // The text is sent before _exit, which ends the child at once without running exit
            // handlers or the remaining tests a second time.
            [[maybe_unused]] const ssize_t n = ::write(channel[1], failures.data(), failures.size());
            ::_exit(0);
        }
        ::close(channel[1]);
        std::string failures;
        char buffer[512];
        // read returns 0 only when no write end is left open, which is why the parent closed its
        // own. Draining the pipe before waitpid also keeps a child with much to say from blocking
        // on a full pipe.
        for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) failures.append(buffer, std::size_t(n));
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by a signal may have sent nothing, which would otherwise pass for
        // success.
        if (!WIFEXITED(status)) failures += "the child did not end normally";
        return failures;
    }
    static std::string Text(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Serves as both the user and the group number.
    static constexpr uid_t kNobody = 65534;
    // Both directories end in a slash. Beside is the file in the program directory, Own the
    // user's; the korvelin directory that Own lies in is not created by SetUp.
    std::string Program, Config, Beside, Own;
};

// Install is not called, so the program directory stays writable. Locating must have no side
// effect either: no korvelin directory may appear.
TEST_F(SettingsLocation, WritableProgramDirectoryKeepsTheFileBesideTheProgram) {
    EXPECT_EQ(korvelin::LocateSettings(Program, Config).File, Beside);
    EXPECT_EQ(korvelin::LocateSettings(Program, Config).ReadFirst, "");
    EXPECT_FALSE(fs::exists(Config + "korvelin"));
}

// Neither file exists, so the window's values go into the user's file, and its directory is
// created on the way.
TEST_F(SettingsLocation, FirstStartWritesTheUsersFileWithoutAMessage) {
    Install();
    EXPECT_EQ(StartAsUser(), "");
    EXPECT_EQ(Text(Own), kFirstStartFile);
    EXPECT_FALSE(fs::exists(Beside));
}

TEST_F(SettingsLocation, FileBesideTheProgramIsReadFirstAndNeverWritten) {
    const std::string installed =
        "[Font]\nName=Arial\nSize=11\n[View]\nWidth=700\nheight=500\nLeft=5\ntop=6\n[Options]\nspacing=1\n";
    std::ofstream(Beside, std::ios::binary) << installed;
    Install();
    // Save Options writes the user's file.
    EXPECT_EQ(StartAsUser([this](RecordingHost& host) {
                  host.Width = 640;
                  korvelin::WriteSettings(korvelin::LocateSettings(Program, Config).File, host);
                  return std::string();
              }),
              "");
    EXPECT_EQ(Text(Beside), installed);
    // Arial, 500 and spacing=1 were carried over from the file beside the program, Width is the
    // 640 set before saving, and entries that the first file lacked are written out with their
    // defaults.
    EXPECT_EQ(Text(Own),
              "[Font]\nName=Arial\nSize=11\n\n\n[View]\nInOut=3\nWidth=640\nheight=500\nLeft=5\ntop=6\n"
              "Zoom=0\nSplitter=500\nSyncScroll=1\n\n\n"
              "[Options]\ncase_reserved_word=0\ncase_std_directive=0\ncase_predef_type=0\ncase_identifier=0\n"
              "space_or_tab=0\nnumber_of_indents=0\nspacing=1\nnewlining=0\nlanguage_version=0\n");
}

TEST_F(SettingsLocation, UsersFileIsReadAfterTheOneBesideTheProgram) {
    std::ofstream(Beside, std::ios::binary) << "[Font]\nName=Arial\nSize=11\n[View]\nWidth=700\n";
    fs::create_directory(Config + "korvelin");
    const std::string own = "[Font]\nName=Consolas\nSize=10\n[View]\nWidth=800\n";
    std::ofstream(Own, std::ios::binary) << own;
    Install();
    // Created by the test itself, the directory belongs to root when the tests do, so it is handed
    // over like its parent.
    if (::getuid() == 0 && ::chown((Config + "korvelin").c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << "chown";
    EXPECT_EQ(StartAsUser([](RecordingHost& host) {
                  // The log runs across both readings, so its first three entries show which file
                  // came first. The host's final values then show which one prevailed.
                  const std::vector<std::string> applied(host.Applied.begin(), host.Applied.begin() + 3);
                  if (applied != std::vector<std::string>{"Name=Arial", "Size=11", "Width=700"})
                      return std::string("the file beside the program was not read first");
                  if (host.Name != "Consolas" || host.Size != 10 || host.Width != 800)
                      return std::string("the user's file does not win");
                  return std::string();
              }),
              "");
    // The user's file has a usable font, so reading it leaves it as it was, even without its later
    // entries.
    EXPECT_EQ(Text(Own), own);
}

// The first file is not completed, though it lacks a font. The window's font stays in use and goes
// into the new user's file together with the 700 read before.
TEST_F(SettingsLocation, FileBesideTheProgramWithoutAFontIsNotWritten) {
    std::ofstream(Beside, std::ios::binary) << "[View]\nWidth=700\n";
    Install();
    EXPECT_EQ(StartAsUser(), "");
    EXPECT_EQ(Text(Beside), "[View]\nWidth=700\n");
    EXPECT_NE(Text(Own).find("[Font]\nName=Courier New\nSize=9\n"), std::string::npos) << Text(Own);
    EXPECT_NE(Text(Own).find("Width=700\n"), std::string::npos) << Text(Own);
}

}  // namespace

// The layout: written once it is not the design's, in korvelin-fmt's words;
// read with "style" first and each point's key over it.
TEST_F(Settings, LayoutSectionHoldsTheLayoutInReadableWords) {
    // The section is absent from kFirstStartFile and appears once the layout differs from the
    // design's. It starts with the style and then spells out each point.
    Host.Layout = korvelin::GuideChoices();
    korvelin::WriteSettings(File, Host);
    const std::string guide =
        "[Layout]\nstyle=guide\ntrailing-blanks=trim\nspacing-style=guide\nblock-style=guide\n"
        "comment-lines=keep\ndirective-lines=keep\nstatement-breaks=keep\nblank-lines=keep\n"
        "trailing-comments=keep\n";
    EXPECT_EQ(Stored(), std::string(kFirstStartFile) + "\n\n" + guide);
    RecordingHost reader;
    korvelin::ReadSettings(File, reader);
    EXPECT_EQ(reader.Layout, korvelin::GuideChoices());

    // Back to the design's layout: the section stays, saying so.
    Host.Layout = {};
    // One point still follows the guide. No style line is left in the section, and each point
    // states its own word.
    Host.Layout.guide_blocks = true;
    korvelin::WriteSettings(File, Host);
    EXPECT_EQ(Stored(), std::string(kFirstStartFile) +
                            "\n\n[Layout]\ntrailing-blanks=keep\nspacing-style=design\nblock-style=guide\n"
                            "comment-lines=join\ndirective-lines=join\nstatement-breaks=join\nblank-lines=drop\n"
                            "trailing-comments=move\n");

    // Covers a missing section, an empty one, and a style with single points set over it. Blanks
    // around '=' and the case of section names and of words such as Guide make no difference.
    const struct {
        const char* Section;
        korvelin::FormatChoices Read;
    } cases[] = {
        {"", {}},
        {"[Layout]\n", {}},
        {"[Layout]\nstyle = Guide\nblock-style=design\nblank-lines=keep\n",
         {true, false, true, true, false, true, true, true}},
        {"[Layout]\nstyle=guide\nspacing-style=both\ntrailing-comments=\n",
         {false, false, true, true, true, true, true, true}},
        {"[layout]\nstyle=design\nstatement-breaks=keep\n", {false, false, false, false, false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Section);
        Store(std::string(kFirstStartFile) + c.Section);
        RecordingHost reader;
        // Starting from the guide's layout shows that a file without a [Layout] section brings the
        // design's back instead of leaving the present one.
        reader.Layout = korvelin::GuideChoices();
        // This choice has no entry in the section, so reading has to leave it as it was.
        reader.Layout.explained_messages = true;
        korvelin::ReadSettings(File, reader);
        korvelin::FormatChoices expected = c.Read;
        expected.explained_messages = true;
        EXPECT_EQ(reader.Layout, expected);
    }
}
