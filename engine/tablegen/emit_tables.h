#pragma once
// Writing the laid-out tables: as C++ source for the scanner, and readably.
#include <ostream>
#include <string>

#include "rules_file.h"
#include "table_layout.h"

namespace korvelin::tablegen {

// The source file defining PascalAutomatonTables(). sourceName names the
// rules file in its heading; nothing else in it depends on the build.
void WriteTablesSource(std::ostream& out, const TableLayout& layout, const std::string& sourceName);

// One block per state: its start conditions, marks, matches and transitions.
void WriteDump(std::ostream& out, const TableLayout& layout, const RuleSet& rules);

// "states N (M distinct), transitions T": start states that share another's
// block count once among the distinct ones.
std::string DescribeSize(const TableLayout& layout);

}  // namespace korvelin::tablegen
