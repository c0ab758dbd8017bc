#pragma once
// Where the window's settings file is: beside the program when that file
// can be written there, in the user's configuration directory otherwise (an
// installed program's directory belongs to root).
#include <string>

namespace korvelin {

struct TSettingsFiles {
    // The file beside the program when it exists but cannot be written:
    // read first, never written. Empty otherwise.
    std::string ReadFirst;
    // The file read (after ReadFirst) and written.
    std::string File;
};

// programDirectory and configDirectory ($XDG_CONFIG_HOME, by default
// ~/.config) end with their separator. With the file in configDirectory, its
// directory "korvelin" is made if it is missing, so that the first start can
// write it.
TSettingsFiles LocateSettings(const std::string& programDirectory, const std::string& configDirectory);

}  // namespace korvelin
