#pragma once
// Reading a rules file: start conditions, named sub-patterns and the rules,
// each still as pattern text.
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::tablegen {

// A fault in the rules, with the line it was found on (0 when it has none).
class RulesError : public std::runtime_error {
public:
    RulesError(int line, const std::string& message)
        : std::runtime_error(message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

struct StartConditionSpec {
    std::string Name;
    int Value;  // even; its start states are Value and Value + 1 (line start)
};

struct RuleSpec {
    int Number;
    std::string Name;
    std::vector<int> StartConditions;  // values, ascending
    std::string Pattern;
    int NextStartCondition = -1;  // the value its match switches to; -1: none
    int Line;
};

struct RuleSet {
    std::vector<StartConditionSpec> StartConditions;  // in file order
    std::map<std::string, std::string> Definitions;
    std::vector<RuleSpec> Rules;  // numbers ascending, from 1, no gaps
    int StartStateCount() const;  // two per start condition value 0, 2, ...
};

RuleSet ParseRulesFile(std::string_view text);

}  // namespace korvelin::tablegen
