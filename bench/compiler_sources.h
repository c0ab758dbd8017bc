#pragma once
// The benchmarks' fixed corpus of real Pascal: every *.pas and *.pp file of
// the Free Pascal compiler's sources, in name order, read into memory once.
// Empty when the FPC sources are not installed.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "korvelin/engine.h"

namespace korvelin::bench {

// The options the benchmarks format with: every word re-cased, two spaces
// a level, Delphi.
inline constexpr FormatOptions kBenchOptions{2, 2, 2, 2, 0, 2, 0, 0, 3};

inline const std::vector<std::string>& CompilerSources() {
    static const std::vector<std::string> texts = [] {
        namespace fs = std::filesystem;
        std::vector<fs::path> paths;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator("/usr/share/fpcsrc/3.2.2/compiler", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const auto ext = it->path().extension();
            if (it->is_regular_file() && (ext == ".pas" || ext == ".pp")) paths.push_back(it->path());
        }
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> read;
        for (const fs::path& p : paths) {
            std::ifstream in(p, std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            read.push_back(s.str());
        }
        return read;
    }();
    return texts;
}

}  // namespace korvelin::bench
