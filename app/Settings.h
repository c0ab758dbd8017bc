#pragma once
// The settings file "Korvelin.INI" beside the executable: the main window's
// font, its size and position, how it shows the code, and the nine
// formatting options.
#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

#include "korvelin/engine.h"

namespace korvelin {

// What the file is read into and written from: the main window's present
// state. Sizes and positions are pixels; the font size is in points.
class TSettingsHost {
public:
    virtual ~TSettingsHost() = default;

    virtual std::string FontName() const = 0;
    virtual int FontSize() const = 0;
    virtual void SetFontName(const std::string& name) = 0;
    virtual void SetFontSize(int size) = 0;
    // 1 Input, 2 Output, 3 Both: the ticked item of the View menu.
    virtual int ViewMode() const = 0;
    virtual int WindowWidth() const = 0;
    virtual int WindowHeight() const = 0;
    virtual int WindowLeft() const = 0;
    virtual int WindowTop() const = 0;
    virtual void SetWindowWidth(int width) = 0;
    virtual void SetWindowHeight(int height) = 0;
    virtual void SetWindowLeft(int left) = 0;
    virtual void SetWindowTop(int top) = 0;
    // The code font's zoom: pixels above (or below) its designed size.
    virtual int Zoom() const = 0;
    virtual void SetZoom(int zoom) = 0;
    // The input pane's share of the panes' width, per mille.
    virtual int SplitterPosition() const = 0;
    virtual void SetSplitterPosition(int perMille) = 0;
    // Whether the panes scroll together.
    virtual bool SyncScroll() const = 0;
    virtual void SetSyncScroll(bool on) = 0;
    virtual FormatOptions& Options() = 0;
    virtual const FormatOptions& Options() const = 0;
    // The layout beside the nine options: the design's (all off) for a file
    // without a [Layout] section.
    virtual FormatChoices& Choices() = 0;
    virtual const FormatChoices& Choices() const = 0;
};

inline constexpr const char* kSettingsFileName = "Korvelin.INI";

// Why the INI facility would not give the text back as it stands when it
// rewrites the file (a byte order mark, CR line ends, binary content, a line
// that is neither a section, a key, a comment nor blank); empty when it would.
std::string UnfaithfulSettingsText(std::string_view text);

// programDirectory ends with its separator.
std::string SettingsFilePath(const std::string& programDirectory);

// A settings file larger than kMaxIniFileSize (1 MB), or one that is not given
// back faithfully, is neither read nor written: EInOutError "The settings file
// <file> <why>: it is neither read nor written over", before anything is
// applied or written.
//
// Reads the file into host, each value applied as soon as it is read. A file
// without a usable font entry first gets the window's font written into it
// (a missing file gets every entry); the other entries are then read as the
// file holds them. Throws ERangeError "Range check error" at the first value
// outside its field, and EInOutError "Unable to write to <file>" when a needed
// write fails; the values applied before stay. Every write replaces the file
// whole (temporary file, sync, rename) or leaves it as it was. A file that
// must not be written (writable false) is only read: without a usable font
// entry it leaves the window's font as it is.
void ReadSettings(const std::string& fileName, TSettingsHost& host, bool writable = true);

// Writes every entry from host, keeping whatever else the file holds; the
// [Layout] section once the layout is not the design's or the file holds the
// section already, so that a file of the design's layout stays as it was. Throws
// EInOutError "Unable to write to <file>".
void WriteSettings(const std::string& fileName, const TSettingsHost& host);

}  // namespace korvelin
