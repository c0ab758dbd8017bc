// Placeholder: writes ten start states without transitions.
#include <fstream>
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::ofstream out(argv[2]);
    out << "#include \"automaton.h\"\nnamespace korvelin {\nnamespace {\n"
           "const StateRange kRanges[10] = {";
    for (int i = 0; i < 10; ++i) out << "{1,0,1,0,1,0},";
    out << "};\nconst std::uint16_t kMarks[1] = {0};\nconst std::uint16_t kMatches[1] = {0};\n"
           "const Transition kTransitions[1] = {};\n"
           "const AutomatonTables kTables{kRanges, 10, kMarks, kMatches, kTransitions};\n}\n"
           "const AutomatonTables& PascalAutomatonTables() { return kTables; }\n}\n";
}
