/*
 * Runs a text through the scanner and collects the rule number and text of each match. ScanPascal
 * points Current at its result, installs Observe as the action and calls Scan until it answers 0;
 * Observe appends each match and moves the start condition on. Both share file-level state, so one
 * run must end before the next begins.
 */
#include "lexer_observer.h"

#include <cstdio>

#include "lexical_rules.h"
#include "scanner.h"
#include "text_blocks.h"

namespace korvelin::testing {

namespace {

LexRun* Current = nullptr;
StartConditionTracker Conditions;

void Observe(int rule) {
    if (rule == 0)
        Current->Matches.push_back({0, std::string(1, ScannerCurrentChar())});
    else
        Current->Matches.push_back({rule, std::string(TokenText())});
    // A negative answer means the start condition stays as it is.
    if (const int next = Conditions.After(rule, TokenText()); next >= 0)
        SetStartCondition(std::int16_t(next));
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const LexMatch& m) {
    return os << m.Rule << " \"" << Escaped(m.Text) << '"';
}

std::string Escaped(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '\\') out += "\\\\";
        else if (c < 32 || c > 126) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else out += char(c);
    }
    return out;
}

LexRun ScanPascal(std::string_view text) {
    LexRun run;
    Current = &run;
    Conditions = {};
    SetScannerOutput(nullptr);
    UseAutomaton(nullptr, &Observe);
    ResetScanner();
    OpenScannerText(text);
    SetStartCondition(StartCode);
    try {
        while (Scan() != 0) {
        }
    } catch (const ScannerAbort& abort) {
        // Matches recorded before the stop stay in the result. Scan did not finish normally, so
        // the input is closed here.
        run.FatalLetter = abort.Letter;
        CloseScannerInput();
    }
    UseAutomaton(nullptr, nullptr);
    Current = nullptr;
    return run;
}

}  // namespace korvelin::testing
