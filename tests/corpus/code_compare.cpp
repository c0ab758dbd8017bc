// korvelin-code-compare SOURCE FORMATTED: exit 0 when FORMATTED reads to the
// tokens of SOURCE and keeps its characters and words, 1 (with the first
// difference) otherwise.
#include <cstdio>
#include <string>

#include "corpus_checks.h"


int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvelin-code-compare SOURCE FORMATTED\n");
        return 2;
    }
    std::string source, formatted;
    if (!korvelin::corpus::ReadWholeFile(argv[1], source) || !korvelin::corpus::ReadWholeFile(argv[2], formatted)) {
        std::fprintf(stderr, "korvelin-code-compare: cannot read %s\n",
                     source.empty() ? argv[1] : argv[2]);
        return 2;
    }
    auto fault = korvelin::corpus::TokenFault(source, formatted);
    if (!fault) fault = korvelin::corpus::ByteFault(source, formatted);
    if (!fault) return 0;
    std::printf("%s: %s (%s)\n", argv[1], fault->Detail.c_str(), fault->Cause.c_str());
    return 1;
}
