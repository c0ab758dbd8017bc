#pragma once
// The windowed program's files (settings, recent files, results) replaced
// whole or not at all, through FileReplacement: on any failure the temporary
// file is removed and the old file stays as it was.
#include <string>
#include <string_view>

#include "file_replacement.h"

namespace korvelin {

// Writes text as the whole content of fileName (a symbolic link is followed,
// so its target is replaced). A replaced file keeps its permissions; a new one
// gets 0666 less the umask. False, with errno set, on failure.
bool WriteFileAtomically(const std::string& fileName, std::string_view text);

}  // namespace korvelin
