#include <SimpleIni.h>

#include "OptionsSection.h"
#include "errors.h"
#include "options.h"

namespace korvelin::cli {

FormatOptions ReadSettingsFile(const std::string& path) {
    CSimpleIniA ini;
    ini.SetUnicode(false);
    if (ini.LoadFile(path.c_str()) < 0)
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
