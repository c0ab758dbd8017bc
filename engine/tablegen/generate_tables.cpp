// korvelin-tablegen RULES OUTPUT.cpp   writes the scanner's tables
// korvelin-tablegen --dump RULES       prints the automaton
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "build_automaton.h"
#include "emit_tables.h"
#include "rules_file.h"

namespace {

using namespace korvelin::tablegen;

int Usage() {
    std::cerr << "usage: korvelin-tablegen RULES OUTPUT.cpp\n       korvelin-tablegen --dump RULES\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const bool dump = argc == 3 && std::strcmp(argv[1], "--dump") == 0;
    if (argc != 3) return Usage();
    const std::string rulesPath = dump ? argv[2] : argv[1];

    std::ifstream in(rulesPath, std::ios::binary);
    if (!in) {
        std::cerr << "korvelin-tablegen: cannot read " << rulesPath << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    try {
        const RuleSet rules = ParseRulesFile(text.str());
        const TableLayout layout = BuildAutomaton(rules);
        if (dump) {
            WriteDump(std::cout, layout, rules);
            return 0;
        }
        // Written whole to a string first, so that a failed write leaves no half file.
        std::ostringstream source;
        WriteTablesSource(source, layout, std::filesystem::path(rulesPath).filename().string());
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << source.str();
        out.close();
        if (!out) {
            std::cerr << "korvelin-tablegen: cannot write " << argv[2] << "\n";
            std::error_code ignored;
            std::filesystem::remove(argv[2], ignored);
            return 1;
        }
        std::cout << "korvelin-tablegen: rules " << rules.Rules.size() << ", " << DescribeSize(layout) << "\n";
    } catch (const RulesError& error) {
        std::cerr << rulesPath;
        if (error.Line() > 0) std::cerr << ":" << error.Line();
        std::cerr << ": " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "korvelin-tablegen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
