#pragma once
// The corpus runs known to fail a check, kept in the repository so that the
// check fails on anything new and on any entry that has come to pass. One
// line per run: check, option set, file and a one-word cause, separated by
// tabs; "#" starts a comment line.
#include <compare>
#include <map>
#include <string>
#include <vector>

namespace korvelin::corpus {

struct RunKey {
    std::string Check;  // tokens, bytes, idempotence, layout, fatal, crash, hang, failed
    std::string Set;    // the option set's name
    std::string Path;   // the file, as the corpus names it
    auto operator<=>(const RunKey&) const = default;
};

using KnownFailures = std::map<RunKey, std::string>;  // with each its cause

// What a run found against the list: failures not listed, and listed ones
// that no longer fail. The list is right when both are empty.
struct ListChanges {
    std::vector<RunKey> Added;
    std::vector<RunKey> Passing;
};
ListChanges CompareWithKnown(const KnownFailures& known, const KnownFailures& found);

// Throws std::runtime_error naming the file and line of a malformed entry.
KnownFailures ReadKnownFailures(const std::string& path);
// Throws std::runtime_error when the file cannot be written.
void WriteKnownFailures(const std::string& path, const KnownFailures& failures,
                        const std::string& header);

}  // namespace korvelin::corpus
