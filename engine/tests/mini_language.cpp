/*
 * Puts a small hand-made automaton and its own actions under the formatter, so that tests can
 * drive the engine with a known set of rules. The format functions select that automaton, run one
 * text or file through it into the recording host and hand back the formatter's result.
 * MiniActions reads the layout options from the current run and sends each match to the host or to
 * the parser.
 */
#include "mini_language.h"

#include <map>
#include <string>

#include "hand_automaton.h"
#include "parser_tokens.h"
#include "scanner.h"

namespace korvelin::testing {

void MiniActions(int rule) {
    static const std::map<std::string, ParserToken> structural = {
        {"begin", TokBegin}, {"end", TokEnd},       {"of", TokOf},       {"asm", TokAsm},
        {"then", TokThen},   {"else", TokElse},     {"do", TokDo},       {"repeat", TokRepeat},
        {"until", TokUntil}, {"unit", TokUnit},     {"try", TokTry},     {"finally", TokFinally},
        {"except", TokExcept}};
    const std::string_view text = TokenText();
    switch (rule) {
    // These three rules all match words (an x at a line start, ab before c, other letters), so
    // they share one lookup.
    case 1:
    case 2:
    case 3: {
        auto it = structural.find(std::string(text));
        if (it != structural.end())
            ScannerReturn(it->second);
        else
            EmitIdentifier(text);
        break;
    }
    case 4:
        if (Run.Options.spacing == 1) HostWriteText(text, ClassLayout);
        break;
    case 5:
        if (Run.Options.newlining == 1) {
            HostWriteNewLine();
            RequestNewLine();
        }
        break;
    case 6:
        EmitText(text, ClassSymbol);
        ScannerReturn(TokSemicolon);
        break;
    }
}

namespace {

// Selects the mini language for one run and the real automaton after it.
struct MiniScope {
    MiniScope() {
        // Static because UseAutomaton is given its address, which must stay valid while the scan
        // runs.
        static const HandAutomaton mini = MiniLanguage();
        UseAutomaton(&mini.Compiled(), &MiniActions);
    }
    ~MiniScope() { UseAutomaton(nullptr, nullptr); }
};

}  // namespace

std::int16_t FormatMini(std::string_view text, RecordingHost& host, FormatOptions options) {
    // The destructor puts the real automaton back even when formatting throws.
    MiniScope scope;
    return FormatText(text, host.WriteText(), host.WriteNewLine(), host.ReportMessage(), options);
}

std::int16_t FormatMiniFile(const std::string& fileName, RecordingHost& host, FormatOptions options) {
    MiniScope scope;
    return FormatFile(fileName, host.WriteText(), host.WriteNewLine(), host.ReportMessage(), options);
}

}  // namespace korvelin::testing
