/*
 * Keeps the list of known failures as text, one line of four tab-separated fields for each entry,
 * and compares two such lists. ReadKnownFailures expects the format that WriteKnownFailures
 * writes, so the two must change together. Keys alone decide the comparison; a changed cause makes
 * no difference.
 */
#include "known_failures.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace korvelin::corpus {

ListChanges CompareWithKnown(const KnownFailures& known, const KnownFailures& found) {
    ListChanges changes;
    for (const auto& [key, cause] : found)
        if (!known.count(key)) changes.Added.push_back(key);
    for (const auto& [key, cause] : known)
        if (!found.count(key)) changes.Passing.push_back(key);
    return changes;
}

KnownFailures ReadKnownFailures(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    KnownFailures known;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::string fields[4];
        std::size_t from = 0;
        int n = 0;
        // "a\tb\tc" ends with n = 3 and is refused. After the last field, from goes to size() + 1,
        // since size() itself still allows an empty field after a closing tab.
        for (; n < 4 && from <= line.size(); ++n) {
            const std::size_t tab = n < 3 ? line.find('\t', from) : std::string::npos;
            fields[n] = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
            from = tab == std::string::npos ? line.size() + 1 : tab + 1;
        }
        if (n != 4 || fields[3].empty() || fields[2].empty())
            throw std::runtime_error(path + ":" + std::to_string(number) +
                                     ": expected check, option set, file and cause, separated by tabs");
        known[RunKey{fields[0], fields[1], fields[2]}] = fields[3];
    }
    return known;
}

void WriteKnownFailures(const std::string& path, const KnownFailures& failures,
                        const std::string& header) {
    // Written beside the list and then renamed over it, so a failed write leaves the old list
    // whole.
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary);
        out << header;
        for (const auto& [key, cause] : failures)
            out << key.Check << '\t' << key.Set << '\t' << key.Path << '\t' << cause << '\n';
        // close flushes the buffer, so the test after it also catches a late write error such as a
        // full disk.
        out.close();
        if (!out) throw std::runtime_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot replace " + path);
}

}  // namespace korvelin::corpus
