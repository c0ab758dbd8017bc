#include "Settings.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "IniValues.h"
#include "OptionsSection.h"
#include "errors.h"

namespace korvelin {

namespace {

constexpr const char* kMissingFontName = "ERROR";

[[noreturn]] void ThrowUnableToWrite(const std::string& fileName) {
    throw EInOutError("Unable to write to " + fileName);
}

bool FileExists(const std::string& fileName) {
    std::error_code error;
    return std::filesystem::exists(fileName, error);
}

// Loads what the file holds so that a write keeps it. A file that exists but
// cannot be read is not overwritten.
void LoadForWriting(CSimpleIniA& ini, const std::string& fileName) {
    ini.SetSpaces(false);
    if (FileExists(fileName) && !LoadIniFile(ini, fileName)) ThrowUnableToWrite(fileName);
}

void Save(const CSimpleIniA& ini, const std::string& fileName) {
    if (ini.SaveFile(fileName.c_str(), false) != SI_OK) ThrowUnableToWrite(fileName);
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
    LoadForWriting(ini, fileName);
    SetFontEntries(ini, host);
    Save(ini, fileName);
}

std::int16_t ReadSmallInt(const CSimpleIniA& ini, const char* section, const char* key,
                          std::int32_t fallback) {
    return FitSmallInt(ReadIniInteger(ini, section, key, fallback));
}

}  // namespace

std::string SettingsFilePath(const std::string& programDirectory) {
    return programDirectory + kSettingsFileName;
}

void ReadSettings(const std::string& fileName, TSettingsHost& host) {
    const bool exists = FileExists(fileName);
    CSimpleIniA ini;
    // A file that cannot be parsed reads as empty, like a missing one; it is
    // then not written over (LoadForWriting).
    if (exists) LoadIniFile(ini, fileName);

    const std::string name = ReadIniString(ini, "Font", "Name", kMissingFontName);
    const std::int16_t size = ReadSmallInt(ini, "Font", "Size", 0);
    if (name != kMissingFontName && size != 0) {
        host.SetFontName(name);
        host.SetFontSize(size);
    } else {
        // Only the font entry is missing from an existing file: the stored
        // view and options are kept rather than replaced by the window's.
        if (exists)
            WriteFontEntries(fileName, host);
        else
            WriteSettings(fileName, host);
        LoadIniFile(ini, fileName);
    }

    host.SetWindowWidth(ReadSmallInt(ini, "View", "Width", 300));
    host.SetWindowHeight(ReadSmallInt(ini, "View", "height", 300));
    host.SetWindowLeft(ReadSmallInt(ini, "View", "Left", 1));
    host.SetWindowTop(ReadSmallInt(ini, "View", "top", 1));
    ReadOptionsSection(ini, host.Options());
}

void WriteSettings(const std::string& fileName, const TSettingsHost& host) {
    CSimpleIniA ini;
    LoadForWriting(ini, fileName);
    SetFontEntries(ini, host);
    SetInteger(ini, "View", "InOut", host.ViewMode());
    SetInteger(ini, "View", "Width", host.WindowWidth());
    SetInteger(ini, "View", "height", host.WindowHeight());
    SetInteger(ini, "View", "Left", host.WindowLeft());
    SetInteger(ini, "View", "top", host.WindowTop());
    WriteOptionsSection(ini, host.Options());
    Save(ini, fileName);
}

}  // namespace korvelin
