/*
 * Points the scanner at one file, installs an action that writes each match and moves the start
 * condition on, and scans until the input ends or the scanner aborts. The action gets nothing but
 * the rule number, so the output stream and the condition tracker are shared through file-level
 * variables: they are set before the first Scan, and two dumps cannot run at once.
 */
#include "dump_matches.h"

#include <string>

#include "lexical_rules.h"
#include "scanner.h"
#include "text_blocks.h"

namespace korvelin {

namespace {

std::FILE* DumpOut = nullptr;
StartConditionTracker Conditions;

void WriteEscaped(std::string_view text) {
    // Taken as unsigned, so a byte from 128 up stays positive: 0xE9 is written as \xE9, not
    // sign-extended.
    for (unsigned char c : text) {
        switch (c) {
        case '\n': std::fputs("\\n", DumpOut); break;
        case '\t': std::fputs("\\t", DumpOut); break;
        case '\r': std::fputs("\\r", DumpOut); break;
        case '\\': std::fputs("\\\\", DumpOut); break;
        default:
            if (c < 32 || c > 126) std::fprintf(DumpOut, "\\x%02X", c);
            else std::fputc(c, DumpOut);
        }
    }
}

void DumpAction(int rule) {
    const char taken = ScannerCurrentChar();
    std::fprintf(DumpOut, "%d\t", rule);
    WriteEscaped(rule == 0 ? std::string_view(&taken, 1) : TokenText());
    std::fputc('\n', DumpOut);
    // A negative answer leaves the start condition alone; 0 is a condition like the others and is
    // set.
    if (const int next = Conditions.After(rule, TokenText()); next >= 0)
        SetStartCondition(std::int16_t(next));
}

}  // namespace

int DumpMatches(std::string_view fileName, std::FILE* out, std::FILE* err) {
    const std::string name(fileName);
    SetScannerOutput(err);
    ResetScanner();
    if (!OpenScannerFile(name.c_str())) {
        std::fprintf(err, "Illegal input file: %s\n", name.c_str());
        return 1;
    }
    SetStartCondition(StartCode);
    Conditions = {};
    DumpOut = out;
    UseAutomaton(nullptr, &DumpAction);
    int result = 0;
    try {
        while (Scan() != 0) {
        }
    } catch (const ScannerAbort&) {
        CloseScannerInput();
        result = 3;
    }
    // An abort comes through here too, so the action and the streams do not stay installed after
    // the dump.
    UseAutomaton(nullptr, nullptr);
    SetScannerOutput(nullptr);
    DumpOut = nullptr;
    std::fflush(out);
    return result;
}

}  // namespace korvelin
