#pragma once
// The files that a command line's paths stand for.
#include <string>
#include <vector>

namespace korvelin::cli {

struct InputPaths {
    std::vector<std::string> Files;   // sorted, each once; "-" is standard input
    std::vector<std::string> Errors;  // directories that could not be read, with the reason
};

// A directory stands for the Pascal sources under it (*.pas *.pp *.inc *.dpr
// *.lpr *.dpk, any letter case), hidden entries and links to directories
// left out; any other path for itself. A path that matches one of the globs,
// or lies under a directory that does, is left out.
InputPaths ExpandInputs(const std::vector<std::string>& paths,
                        const std::vector<std::string>& excludes);

bool IsDirectory(const std::string& path);

}  // namespace korvelin::cli
