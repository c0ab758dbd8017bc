#include "SettingsLocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Settings.h"

namespace korvelin {

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A settings file is replaced whole through a temporary file beside it: the
// directory must take a new entry, and an existing file must be writable.
bool CanWrite(const std::string& directory, const std::string& file) {
    if (::access(directory.c_str(), W_OK | X_OK) != 0) return false;
    return !Exists(file) || ::access(file.c_str(), W_OK) == 0;
}

}  // namespace

TSettingsFiles LocateSettings(const std::string& programDirectory, const std::string& configDirectory) {
    const std::string beside = SettingsFilePath(programDirectory);
    if (CanWrite(programDirectory, beside)) return {{}, beside};
    const std::string own = configDirectory + "korvelin";
    // A failure shows as the write's own message, once there is one to write.
    ::mkdir(configDirectory.c_str(), 0700);
    ::mkdir(own.c_str(), 0700);
    return {Exists(beside) ? beside : std::string(), SettingsFilePath(own + "/")};
}

}  // namespace korvelin
