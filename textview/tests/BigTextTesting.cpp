/*
 * Gives each test object a temporary folder of its own, removed with everything in it on
 * destruction.
 */
#include "BigTextTesting.h"

#include <unistd.h>

#include <fstream>

namespace korvelin::testing {

ScratchFolder::ScratchFolder() {
    static int serial = 0;
    // The process id separates concurrent test runs, the serial separates folders within one.
    path_ = std::filesystem::temp_directory_path() /
            ("korvelin_bigtext_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() { std::filesystem::remove_all(path_); }

std::string ScratchFolder::Write(const std::string& name, const std::string& content) const {
    const std::filesystem::path file = path_ / name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
}

}  // namespace korvelin::testing
