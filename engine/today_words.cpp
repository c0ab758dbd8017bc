#include "today_words.h"

#include <initializer_list>

#include "reserved_word_table.h"
#include "scanner.h"

namespace korvelin::today {

namespace {

// The directives that may follow a routine heading's ";" (FPC's calling
// conventions and modifiers among them; its PUBLIC outside class bodies).
constexpr std::string_view kHeadingDirectives[] = {
    "ABSTRACT",  "ASSEMBLER", "CDECL",     "COMPILERPROC", "CPPDECL",     "DELAYED",  "DEPRECATED",
    "DISPID",    "DYNAMIC",   "EXPERIMENTAL", "EXPORT",    "EXTERNAL",    "FAR",      "FINAL",
    "FORWARD",   "INLINE",    "INTERRUPT", "IOCHECK",      "LIBRARY",     "MESSAGE",  "MWPASCAL",
    "NEAR",      "NORETURN",  "NOSTACKFRAME", "OVERLOAD",  "OVERRIDE",    "PASCAL",   "PLATFORM",
    "PUBLIC",
    "REGISTER",  "REINTRODUCE", "SAFECALL", "SOFTFLOAT",   "STATIC",      "STDCALL",  "VARARGS",
    "VIRTUAL",   "WINAPI",
};

// Words inside a directive after the heading's ";": EXTERNAL 'lib' NAME 'x'
// INDEX 3 DELAYED.
constexpr std::string_view kDirectiveArguments[] = {"DELAYED", "INDEX", "NAME"};

constexpr std::string_view kPropertyDirectives[] = {
    "DEFAULT", "DISPID", "IMPLEMENTS", "INDEX", "NODEFAULT", "READ", "READONLY", "STORED", "WRITE",
    "WRITEONLY",
};

// ABSOLUTE after a variable's type, and the hints after any declaration.
constexpr std::string_view kAfterDeclaration[] = {"ABSOLUTE", "DEPRECATED", "EXPERIMENTAL",
                                                  "LIBRARY", "PLATFORM"};

template <std::size_t N>
bool OneOf(std::string_view word, const std::string_view (&words)[N]) {
    for (const std::string_view entry : words)
        if (SameWord(word, entry)) return true;
    return false;
}

enum class Layout : std::uint8_t {
    Name,            // an identifier
    PulledBack,      // onto the line of the heading or declaration the ";" ended
    InLine,          // a directive within its declaration
    ClassModifier,   // SEALED or ABSTRACT after CLASS, before the body
};

// What a declaration's name, type or closing END leaves as the last
// character: a hint or ABSOLUTE follows it on its line.
bool AfterDeclaredThing() {
    if (Run.InParentheses || Run.NewLinePending || Run.BracketDepth != 0) return false;
    const char last = Run.LastOutputChar;
    return output_detail::IsWordChar(last) || last == ')' || last == ']' || last == '\'' ||
           last == '>';
}

Layout LayoutHere(std::string_view word) {
    if (Run.DirectivePlace == PlaceHeading) {
        if (Run.DirectiveExpected && OneOf(word, kHeadingDirectives)) return Layout::PulledBack;
        if (!Run.DirectiveExpected && OneOf(word, kDirectiveArguments)) return Layout::InLine;
    }
    if (Run.DirectivePlace == PlacePropertyEnd && Run.DirectiveExpected && SameWord(word, "DEFAULT"))
        return Layout::PulledBack;
    // In a property the word after PROPERTY is its name, and the word after
    // a directive that directive's field, method or value.
    if (Run.InPropertyDecl && Run.BracketDepth == 0 && Run.LastTextMatch != Run.PropertyMatch &&
        Run.LastTextMatch != Run.DirectiveMatch && OneOf(word, kPropertyDirectives))
        return Layout::InLine;
    if (Run.ClassWordMatch != 0 && Run.LastTextMatch == Run.ClassWordMatch &&
        (SameWord(word, "SEALED") || SameWord(word, "ABSTRACT")))
        return Layout::ClassModifier;
    if (OneOf(word, kAfterDeclaration) && AfterDeclaredThing()) return Layout::InLine;
    return Layout::Name;
}

// One blank before it, also after a directive that wrote its own after it.
void WriteDirective(std::string_view word) {
    if (Run.LastOutputChar != ' ' || Run.NewLinePending) EmitSpace();
    EmitStdDirective(word);
    Run.DirectiveMatch = CurrentMatchSerial();
}

}  // namespace

bool InToday() { return Run.Options.language_version >= DelphiToday; }

bool SemicolonFollows() {
    for (const char c : ScannerReadAhead()) {
        if (c == ' ' || c == '\t') continue;
        return c == ';';
    }
    return false;
}

void PlacedDirective(std::string_view word) {
    if (!WriteIfDirectiveHere(word)) EmitIdentifier(word);
}

bool WriteIfDirectiveHere(std::string_view word) {
    switch (LayoutHere(word)) {
    case Layout::Name:
        return false;
    case Layout::PulledBack:
        CancelNewLine();
        break;
    case Layout::InLine:
        break;
    case Layout::ClassModifier:
        CancelNewLine();
        WriteDirective(word);
        RequestNewLine();
        Run.ClassModifierMatch = CurrentMatchSerial();
        return true;
    }
    WriteDirective(word);
    if (!SemicolonFollows()) EmitSpace();
    return true;
}

void NoteDeclarationEnd() {
    Run.TypeArgumentDepth = 0;
    if (Run.HeadingOpen)
        Run.DirectivePlace = PlaceHeading;
    else if (Run.InPropertyDecl)
        Run.DirectivePlace = PlacePropertyEnd;
    else
        return;
    Run.DirectiveExpected = true;
}

}  // namespace korvelin::today
