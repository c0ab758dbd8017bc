#pragma once
// The settings file "Korvelin.INI" beside the executable: the main window's
// font, its size and position, and the nine formatting options.
#include <cstdint>
#include <string>

#include "format_options.h"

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
    virtual FormatOptions& Options() = 0;
    virtual const FormatOptions& Options() const = 0;
};

inline constexpr const char* kSettingsFileName = "Korvelin.INI";

// programDirectory ends with its separator.
std::string SettingsFilePath(const std::string& programDirectory);

// Reads the file into host, each value applied as soon as it is read. A file
// without a usable font entry first gets the window's font written into it
// (a missing file gets every entry); the other entries are then read as the
// file holds them. Throws ERangeError "Range check error" at the first value
// outside its field, and EInOutError "Unable to write to <file>" when a needed
// write fails; the values applied before stay.
void ReadSettings(const std::string& fileName, TSettingsHost& host);

// Writes every entry from host, keeping whatever else the file holds. Throws
// EInOutError "Unable to write to <file>".
void WriteSettings(const std::string& fileName, const TSettingsHost& host);

}  // namespace korvelin
