/*
 * Reads and writes the settings file through one loader, which checks the file's kind, size and
 * text before the INI facility parses it. Writing loads the file as well: the new values are set
 * into what it already holds and the whole is saved, so that foreign entries survive. Reading can
 * lead to a write when the font entry is not usable, and the order of steps in ReadSettings
 * depends on that.
 */
#include "Settings.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "ini_file.h"
#include "ini_lines.h"
#include "LayoutSection.h"
#include "OptionsSection.h"
#include "errors.h"

namespace korvelin {

namespace {

// Passed as the fallback for the font's name, so a file that really holds Name=ERROR also counts
// as having no usable font.
constexpr const char* kMissingFontName = "ERROR";

[[noreturn]] void ThrowUnableToWrite(const std::string& fileName) {
    throw EInOutError("Unable to write to " + fileName);
}

[[noreturn]] void Refuse(const std::string& fileName, const std::string& why) {
    throw EInOutError("The settings file " + fileName + " " + why + ": it is neither read nor written over");
}

// Loads what the file holds, so that a write keeps it. A file that the INI
// facility would not give back as it stands on rewriting (or too large to be
// a settings file) is refused, for reading and writing alike. False when the
// file does not exist.
bool LoadSettingsFile(CSimpleIniA& ini, const std::string& fileName) {
    // Reset is needed because ReadSettings loads into the same object twice. With spaces off,
    // entries are written as Name=Arial, not Name = Arial.
    ini.Reset();
    ini.SetSpaces(false);
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0) return false;
    // A directory or a pipe stops here, before the open, which could wait forever on a pipe.
    if (!S_ISREG(info.st_mode)) ThrowUnableToWrite(fileName);
    // Tested before reading, so that a huge file is not first taken into memory. The text's own
    // size is tested again below, since the file can grow between the two steps.
    if (info.st_size > static_cast<off_t>(kMaxIniFileSize)) Refuse(fileName, "is larger than 1 MB");
    std::ifstream in(fileName, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), {});
    if (!in || in.bad() || text.size() > kMaxIniFileSize) Refuse(fileName, "cannot be read");
    // This has to look at the raw text: once parsed, the first of two equal keys is gone and the
    // loss can no longer be seen.
    if (const std::string why = UnfaithfulSettingsText(text); !why.empty()) Refuse(fileName, why);
    if (ini.LoadData(text) < 0) Refuse(fileName, "cannot be read");
    return true;
}

void Save(const CSimpleIniA& ini, const std::string& fileName) {
    if (!SaveIniFile(ini, fileName)) ThrowUnableToWrite(fileName);
}

void SetInteger(CSimpleIniA& ini, const char* section, const char* key, int value) {
    ini.SetValue(section, key, std::to_string(value).c_str());
}

void SetFontEntries(CSimpleIniA& ini, const TSettingsHost& host) {
    ini.SetValue("Font", "Name", host.FontName().c_str());
    SetInteger(ini, "Font", "Size", host.FontSize());
}

void WriteFontEntries(const std::string& fileName, const TSettingsHost& host) {
    CSimpleIniA ini;
    LoadSettingsFile(ini, fileName);
    SetFontEntries(ini, host);
    Save(ini, fileName);
}

std::int16_t ReadSmallInt(const CSimpleIniA& ini, const char* section, const char* key,
                          std::int32_t fallback) {
    return FitSmallInt(ReadIniInteger(ini, section, key, fallback));
}

}  // namespace

// Returns the first reason found, worded to follow the file's name in the message that Refuse
// builds.
std::string UnfaithfulSettingsText(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) return "starts with a byte order mark";
    // The facility compares names without regard to letter case, and keeps
    // only the last of two equal keys.
    std::set<std::string> keys;
    std::string section;
    bool commentLast = false;
    IniLines lines(text);
    for (IniLine line; lines.Next(line);) {
        for (const char c : line.Raw) {
            if (c == '\r') return "has CR LF or CR line ends";
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 && c != '\t') || byte == 0x7F) return "holds binary content";
        }
        // Blank lines leave commentLast as it is, so a comment followed only by blank lines still
        // counts as the last thing in the file. A section or key after the comment clears it.
        if (line.What == IniLine::Blank) continue;
        commentLast = line.What == IniLine::Comment;
        if (commentLast) continue;
        if (line.What == IniLine::Section) {
            // For "[View]" close is 5, so 4 characters from position 1 give "View". Without a ']'
            // the count is npos and the rest of the line is the name.
            const std::size_t close = line.Text.find(']');
            section = FoldedIniName(TrimmedIniText(
                line.Text.substr(1, close == std::string_view::npos ? close : close - 1)));
            continue;
        }
        if (line.What == IniLine::Other)
            return "has a line without '=' (line " + std::to_string(line.Number) + ")";
        // The line feed cannot be part of either name, so section "a" with key "bc" and section
        // "ab" with key "c" stay apart. A section that appears twice adds to the same names, so a
        // key repeated across its two parts is refused too.
        if (!keys.insert(section + '\n' + FoldedIniName(line.Key)).second)
            return "has the key " + std::string(line.Key) + " twice in one section (line " +
                   std::to_string(line.Number) + ")";
    }
    if (commentLast) return "ends with a comment after its last entry";
    return {};
}

std::string SettingsFilePath(const std::string& programDirectory) {
    return programDirectory + kSettingsFileName;
}

void ReadSettings(const std::string& fileName, TSettingsHost& host, bool writable) {
    CSimpleIniA ini;
    const bool exists = LoadSettingsFile(ini, fileName);

    const std::string name = ReadIniString(ini, "Font", "Name", kMissingFontName);
    const std::int16_t size = ReadSmallInt(ini, "Font", "Size", 0);
    // Name and size are applied together or not at all: with Name=Arial and no Size, size is 0 and
    // the window keeps its font. A stored size of 0 counts as absent.
    if (name != kMissingFontName && size != 0) {
        host.SetFontName(name);
        host.SetFontSize(size);
    } else if (writable) {
        // Only the font entry is missing from an existing file: the stored
        // view and options are kept rather than replaced by the window's.
        if (exists)
            WriteFontEntries(fileName, host);
        else
            WriteSettings(fileName, host);
        // The writers fill an object of their own, so this one must be loaded again. After a first
        // start the reads below then find the window's present values instead of the fallbacks.
        LoadSettingsFile(ini, fileName);
    }

    host.SetWindowWidth(ReadSmallInt(ini, "View", "Width", 300));
    host.SetWindowHeight(ReadSmallInt(ini, "View", "height", 300));
    host.SetWindowLeft(ReadSmallInt(ini, "View", "Left", 1));
    host.SetWindowTop(ReadSmallInt(ini, "View", "top", 1));
    // Files from before these entries show the code as it was shown then.
    host.SetZoom(ReadSmallInt(ini, "View", "Zoom", 0));
    host.SetSplitterPosition(ReadSmallInt(ini, "View", "Splitter", 500));
    host.SetSyncScroll(ReadSmallInt(ini, "View", "SyncScroll", 1) != 0);
    ReadOptionsSection(ini, host.Options());
    ReadLayoutSection(ini, host.Choices());
}

void WriteSettings(const std::string& fileName, const TSettingsHost& host) {
    CSimpleIniA ini;
    LoadSettingsFile(ini, fileName);
    SetFontEntries(ini, host);
    SetInteger(ini, "View", "InOut", host.ViewMode());
    SetInteger(ini, "View", "Width", host.WindowWidth());
    SetInteger(ini, "View", "height", host.WindowHeight());
    SetInteger(ini, "View", "Left", host.WindowLeft());
    SetInteger(ini, "View", "top", host.WindowTop());
    SetInteger(ini, "View", "Zoom", host.Zoom());
    SetInteger(ini, "View", "Splitter", host.SplitterPosition());
    SetInteger(ini, "View", "SyncScroll", host.SyncScroll() ? 1 : 0);
    WriteOptionsSection(ini, host.Options());
    // GetSection gives null when the file had no such section. An existing section is written even
    // with all choices off, since otherwise its old choices would come back at the next read.
    if (host.Choices() != FormatChoices{} || ini.GetSection("Layout")) WriteLayoutSection(ini, host.Choices());
    Save(ini, fileName);
}

}  // namespace korvelin
