// korvelin-prepare-tables OUTPUT.cpp: writes the scanner's prepared form of
// the tables generated from pascal.rules (PascalCompiledForm), so that a
// process finds it ready instead of building it at its start.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "compiled_automaton.h"

namespace {

using korvelin::CompiledAutomaton;

// Writes "constexpr TYPE NAME[] = {...};", perLine items a line.
template <typename T, typename Item>
void WriteArray(std::ostream& out, const char* type, const char* name, const T* items,
                std::size_t count, int perLine, Item item) {
    out << "constexpr " << type << ' ' << name << "[] = {";
    for (std::size_t i = 0; i < count; ++i) {
        out << (i % perLine == 0 ? "\n    " : " ");
        item(items[i]);
        out << ',';
    }
    if (count == 0) out << "{}";  // an array may not be empty
    out << "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: korvelin-prepare-tables OUTPUT.cpp\n";
        return 2;
    }
    const korvelin::AutomatonTables& tables = korvelin::PascalAutomatonTables();
    const CompiledAutomaton automaton(tables);
    const CompiledAutomaton::Form& form = automaton.Prepared();
    const std::size_t states = tables.StateCount;

    std::ostringstream s;
    s << "// Generated at build time by korvelin-prepare-tables from the tables of\n"
         "// pascal.rules. Do not edit.\n"
         "#include \"compiled_automaton.h\"\n\n"
         "namespace korvelin {\n\nnamespace {\n\n";
    auto number = [&](auto v) { s << int(v); };
    WriteArray(s, "std::int16_t", "kNext", form.Next, states * 256, 16, number);
    WriteArray(s, "CompiledAutomaton::StateInfo", "kInfo", form.Info, states, 1,
               [&](const CompiledAutomaton::StateInfo& i) {
                   s << '{' << i.FirstMark << ", " << i.EndMark << ", " << i.FirstMatch << ", "
                     << i.EndMatch << ", " << (i.HasTransitions ? "true" : "false") << ", "
                     << (i.Repeatable ? "true" : "false") << '}';
               });
    WriteArray(s, "CompiledAutomaton::PlainState", "kPlain", form.Plain, states, 4,
               [&](const CompiledAutomaton::PlainState& p) {
                   s << '{' << p.Rule << ", " << int(p.Matches) << ", " << int(p.Flags) << '}';
               });
    WriteArray(s, "std::uint16_t", "kMarks", form.Marks, form.MarkCount, 16, number);
    WriteArray(s, "std::uint8_t", "kMarkedWhereItMatches", form.MarkedWhereItMatches,
               korvelin::kMaxRuleNumber + 1, 16, number);
    WriteArray(s, "std::uint16_t", "kSingleCharacterRules", form.SingleCharacterRules, korvelin::kStartStates * 256,
               16, number);
    WriteArray(s, "std::int16_t", "kRunOf", form.RunOf, states, 16, number);
    WriteArray(s, "CompiledAutomaton::RunRanges", "kRuns", form.Runs, form.RunCount, 1,
               [&](const CompiledAutomaton::RunRanges& r) {
                   auto lanes = [&](const std::uint8_t (&parts)[CompiledAutomaton::kRunRanges][16]) {
                       s << '{';
                       for (const auto& part : parts) {
                           s << '{';
                           for (const std::uint8_t lane : part) s << int(lane) << ',';
                           s << "},";
                       }
                       s << '}';
                   };
                   s << '{';
                   lanes(r.Low);
                   s << ", ";
                   lanes(r.Width);
                   s << '}';
               });
    s << "}  // namespace\n\n"
         "const CompiledAutomaton::Form& PascalCompiledForm() {\n"
         "    static constexpr CompiledAutomaton::Form form{\n"
         "        kNext, kInfo, kPlain, kMarks, "
      << form.MarkCount
      << ", kMarkedWhereItMatches, kSingleCharacterRules,\n"
         "        kRunOf, kRuns, "
      << form.RunCount
      << "};\n"
         "    return form;\n"
         "}\n\n"
         "}  // namespace korvelin\n";

    // Written whole from a string, so that a failed write leaves no half file.
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << s.str();
    out.close();
    if (!out) {
        std::cerr << "korvelin-prepare-tables: cannot write " << argv[1] << "\n";
        std::error_code ignored;
        std::filesystem::remove(argv[1], ignored);
        return 1;
    }
    return 0;
}
