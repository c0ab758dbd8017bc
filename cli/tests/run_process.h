#pragma once
// Runs a program as a child process with the given standard input and
// collects its exit status and both outputs.
#include <string>
#include <vector>

namespace korvelin::cli::testing {

struct ProcessResult {
    int Status = -1;  // the exit status; -1 when the child did not exit normally
    std::string Out;
    std::string Err;
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {}, const std::string& workingDir = {});

}  // namespace korvelin::cli::testing
