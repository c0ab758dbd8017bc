/*
 * Loads the file named by --settings into a FormatOptions through SimpleIni, turning an unreadable
 * file or an out-of-range value into a UsageError that names the path.
 */
#include "IniValues.h"
#include "OptionsSection.h"
#include "errors.h"
#include "options.h"

namespace korvelin::cli {

FormatOptions ReadSettingsFile(const std::string& path) {
    CSimpleIniA ini;
    if (!LoadIniFile(ini, path))
        throw UsageError("--settings: cannot read '" + path + "'");
    FormatOptions options;
    try {
        ReadOptionsSection(ini, options);
    } catch (const ERangeError& e) {
        throw UsageError("--settings: '" + path + "': " + e.what());
    }
    return options;
}

}  // namespace korvelin::cli
