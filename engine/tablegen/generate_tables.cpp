// korvelin-tablegen RULES OUTPUT.cpp   writes the scanner's tables
// korvelin-tablegen --names RULES OUTPUT.h   writes the rule names and numbers
// korvelin-tablegen --dump RULES       prints the automaton
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "build_automaton.h"
#include "emit_rule_names.h"
#include "emit_tables.h"
#include "rules_file.h"

namespace {

using namespace korvelin::tablegen;

int Usage() {
    std::cerr << "usage: korvelin-tablegen RULES OUTPUT.cpp\n       korvelin-tablegen --names RULES OUTPUT.h\n"
                 "       korvelin-tablegen --dump RULES\n";
    // Exit status 2 is for a wrong command line; main returns 1 when reading, building or writing
    // fails.
    return 2;
}

// Written whole from a string, so that a failed write leaves no half file.
bool WriteWhole(const char* path, const std::string& text) {
    // Binary mode keeps the line ends exactly as they are in the text on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the test below also sees errors that appear only at that
    // point.
    out.close();
    if (out) return true;
    std::cerr << "korvelin-tablegen: cannot write " << path << "\n";
    // This overload of remove reports through the error code instead of throwing; the failed write
    // has already been reported.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool dump = argc == 3 && std::strcmp(argv[1], "--dump") == 0;
    const bool names = argc == 4 && std::strcmp(argv[1], "--names") == 0;
    // argc counts the program name too: 3 covers both the dump and the plain form, and 4 is
    // accepted only with --names.
    if (argc != 3 && !names) return Usage();
    const std::string rulesPath = dump || names ? argv[2] : argv[1];

    std::ifstream in(rulesPath, std::ios::binary);
    if (!in) {
        std::cerr << "korvelin-tablegen: cannot read " << rulesPath << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    try {
        const RuleSet rules = ParseRulesFile(text.str());
        // Without the directory, the heading of the output does not depend on where the rules file
        // lies.
        const std::string rulesName = std::filesystem::path(rulesPath).filename().string();
        // Names need only the parsed rules, so this mode returns before the automaton is built and
        // BuildAutomaton's checks do not run.
        if (names) {
            std::ostringstream header;
            WriteRuleNamesHeader(header, rules, rulesName);
            return WriteWhole(argv[3], header.str()) ? 0 : 1;
        }
        const TableLayout layout = BuildAutomaton(rules);
        if (dump) {
            WriteDump(std::cout, layout, rules);
            return 0;
        }
        std::ostringstream source;
        WriteTablesSource(source, layout, rulesName);
        if (!WriteWhole(argv[2], source.str())) return 1;
        std::cout << "korvelin-tablegen: rules " << rules.Rules.size() << ", " << DescribeSize(layout) << "\n";
    } catch (const RulesError& error) {
        std::cerr << rulesPath;
        // A line number of 0 or less is left out, giving "path: message" in place of "path:12:
        // message".
        if (error.Line() > 0) std::cerr << ":" << error.Line();
        std::cerr << ": " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "korvelin-tablegen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
