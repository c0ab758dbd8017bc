// Reads arbitrary text as the settings file. Besides crashes, it checks that
// a reading that succeeds leaves every option in its range, and that a
// reading that fails says why with one of the file's own messages.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Settings.h"
#include "errors.h"

using namespace korvelin;

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "settings_fuzz: %s\n", what.c_str());
    std::abort();
}

// A host without a window: the getters answer fixed values and the setters drop what they are
// given, so what ReadSettings changes here lies in options_ and choices_, reached through the
// non-const references.
class Host : public TSettingsHost {
public:
    std::string FontName() const override { return "Courier New"; }
    int FontSize() const override { return 9; }
    void SetFontName(const std::string& name) override {
        // A name of 255 characters passes and one of 256 aborts the run.
        if (name.size() > 255) Fail("a font name longer than 255 characters");
    }
    void SetFontSize(int) override {}
    int ViewMode() const override { return 3; }
    int WindowWidth() const override { return 526; }
    int WindowHeight() const override { return 341; }
    int WindowLeft() const override { return 351; }
    int WindowTop() const override { return 124; }
    void SetWindowWidth(int) override {}
    void SetWindowHeight(int) override {}
    void SetWindowLeft(int) override {}
    void SetWindowTop(int) override {}
    int Zoom() const override { return 0; }
    void SetZoom(int) override {}
    int SplitterPosition() const override { return 500; }
    void SetSplitterPosition(int) override {}
    bool SyncScroll() const override { return true; }
    void SetSyncScroll(bool) override {}
    FormatOptions& Options() override { return options_; }
    const FormatOptions& Options() const override { return options_; }
    korvelin::FormatChoices& Choices() override { return choices_; }
    const korvelin::FormatChoices& Choices() const override { return choices_; }

private:
    FormatOptions options_;
    korvelin::FormatChoices choices_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once and reused for each input of this process. The process id keeps fuzzers running
    // side by side out of each other's file: process 4711 writes korvelin-settings-fuzz-4711.INI.
    static const std::string file =
        (std::filesystem::temp_directory_path() / ("korvelin-settings-fuzz-" + std::to_string(::getpid()) + ".INI"))
            .string();
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before ReadSettings opens it. Truncating keeps the tail of a longer earlier input from
    // staying behind a shorter one.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Host host;
    try {
        ReadSettings(file, host);
        // Reached only when ReadSettings returned; after an exception the options are left
        // unchecked.
        if (!InRange(host.Options())) Fail("options out of range were read");
    } catch (const ERangeError& e) {
        // Only this exact text passes. An exception of a type not caught here leaves the function
        // and ends the run as a crash.
        if (std::string(e.what()) != "Range check error") Fail(std::string("range error: ") + e.what());
    } catch (const EInOutError& e) {
        const std::string message = e.what();
        // A file refused whole names itself and says it is left alone.
        const bool refused = message.starts_with("The settings file " + file + " ") &&
                             message.ends_with(": it is neither read nor written over");
        // Fails only when the message is neither of the two accepted forms.
        if (message != "Unable to write to " + file && !refused) Fail("write error: " + message);
    }
    return 0;
}
