#pragma once
// A temporary directory to run korvelin-fmt in, with helpers to lay out
// files and read them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_process.h"

namespace korvelin::cli::testing {

namespace fs = std::filesystem;

inline const std::string kProgram = KORVELIN_FMT;
inline const std::string kTryHelp = "Try 'korvelin-fmt --help' for more information.\n";

class FmtDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/korvelin-fmt-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& content) {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << content;
        return name;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every entry under the directory, hidden ones too, sorted.
    std::vector<std::string> Entries() {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            names.push_back(e.path().lexically_relative(dir_).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    ProcessResult Run(const std::vector<std::string>& args, const std::string& input = {}) {
        return RunProcess(kProgram, args, input, dir_);
    }
    // A shell command line in the directory; $FMT is korvelin-fmt.
    ProcessResult Shell(const std::string& script, const std::string& input = {}) {
        return RunProcess("/bin/sh", {"-c", "FMT=" + kProgram + "; " + script}, input, dir_);
    }

    fs::path dir_;
};

}  // namespace korvelin::cli::testing
