// korvelin-code-compare SOURCE FORMATTED: exit 0 when FORMATTED keeps the
// code characters and the words of SOURCE, 1 (with the difference) otherwise.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "code_digest.h"

namespace {

bool ReadFile(const char* name, std::string& text) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvelin-code-compare SOURCE FORMATTED\n");
        return 2;
    }
    std::string source, formatted;
    if (!ReadFile(argv[1], source) || !ReadFile(argv[2], formatted)) {
        std::fprintf(stderr, "korvelin-code-compare: cannot read %s\n",
                     source.empty() ? argv[1] : argv[2]);
        return 2;
    }
    const std::string difference = korvelin::corpus::CompareCode(source, formatted);
    if (difference.empty()) return 0;
    std::printf("%s: %s\n", argv[1], difference.c_str());
    return 1;
}
