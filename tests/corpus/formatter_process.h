#pragma once
// Runs korvelin-fmt on one file as a child process, with a time limit, its
// standard output (and, if asked, its standard error) going to a file.
#include <string>
#include <vector>

namespace korvelin::corpus {

struct FormatterRun {
    enum Outcome { Exited, Signalled, TimedOut, NotStarted } How = NotStarted;
    int Code = 0;   // the exit status, or the signal
};

// args follow the program name; stdin is /dev/null, and so is stderr
// unless errorPath names a file for it.
FormatterRun RunFormatter(const std::string& program, const std::vector<std::string>& args,
                          const std::string& outputPath, int timeoutSeconds,
                          const std::string& errorPath = {});

}  // namespace korvelin::corpus
