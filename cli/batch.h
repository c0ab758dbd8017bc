#pragma once
// Many files formatted at a time, their results reported in input order.
#include <string>
#include <vector>

#include "format_source.h"
#include "options.h"

namespace korvelin::cli {

struct BatchFile {
    std::string Path;       // as read; "-" is standard input
    std::string ShownName;  // in messages
    std::string ListedName; // in diffs (PatchPath) and file lists, not yet quoted
    FormatRequest Request;
};

// Formats the files on the line's jobs (0: one per processor) in its mode
// (-i, --check, --diff); writes each file's output and messages in order, a
// progress line when standard error is a terminal, and a summary that
// counts the earlier errors as failures and names the links left out.
// Returns the exit status.
int RunBatch(const CommandLine& line, std::vector<BatchFile> files,
             const std::vector<std::string>& earlyErrors, std::size_t skippedLinks);

}  // namespace korvelin::cli
