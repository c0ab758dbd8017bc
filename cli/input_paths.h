#pragma once
// The files that a command line's paths stand for.
#include <string>
#include <vector>

namespace korvelin::cli {

struct InputPaths {
    std::vector<std::string> Files;   // sorted, each file once; "-" is standard input
    std::vector<std::string> Errors;  // what could not be read or examined, with the reason
    std::size_t SkippedLinks = 0;     // links to files a walk left out
};

// A directory stands for the Pascal sources under it (*.pas *.pp *.inc *.dpr
// *.lpr *.dpk, any letter case), walked through directory descriptors so
// that paths of any length are found; hidden entries and symbolic links left
// out. Any other path stands for itself. A path is left out when a glob
// matches it as found, relative to the input that found it, its canonical
// form (absolute or below the working directory) or its last name, or when
// it lies under a directory that is left out so. A file reached twice (the
// same device and inode) counts once, under its first name.
InputPaths ExpandInputs(const std::vector<std::string>& paths,
                        const std::vector<std::string>& excludes);

bool IsDirectory(const std::string& path);

// The file -i replaces for a path named on the command line: the path
// itself, or a link's target. Throws UsageError for anything but a regular
// file (a device, a FIFO, a descriptor's name under /dev or /proc).
std::string InPlaceTarget(const std::string& path);

}  // namespace korvelin::cli
