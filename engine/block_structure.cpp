#include "block_structure.h"

#include <vector>

#include "conditional_layout.h"
#include "format_run.h"
#include "kept_layout.h"
#include "routine_nesting.h"
#include "parser_tokens.h"
#include "scanner.h"

namespace korvelin {

namespace {

thread_local constinit TokenSourceProc TokenSource = nullptr;

// The layout is a recursive descent over the parser tokens, run on an explicit
// stack so that nesting as deep as the input goes cannot overflow the call
// stack. Each entry says where a construct resumes once the statement or
// statement list it opened has been laid out.
enum class Resume : std::uint8_t {
    ListAfterStatement,
    BlockAfterList,
    ThenAfterStatement,
    ElseAfterStatement,
    DoAfterStatement,
    RepeatAfterList,
    OfAfterList,
    OfAfterElseList,
    UnitAfterList,
    TryAfterList,
    TryAfterExceptList,
    TryAfterHandlerList,
    LevelAfterBlock,  // the level a BEGIN at its statement's level left out
};

enum class Next : std::uint8_t { StatementList, Statement, Return };

thread_local std::vector<Resume> Pending;

std::int16_t Token() { return Run.CurrentToken; }

void WriteWord() { EmitReservedWord(TokenText()); }

void OpenLevel() {
    IndentMore();
    RequestNewLine();
}

Next Call(Resume resume, Next what) {
    Pending.push_back(resume);
    return what;
}

// A block closes at whatever ended its list, written where END goes.
void CloseBlock() {
    if (Token() != TokEnd) ReportBlockFault("{ \"END\" forventet }", "END");
    IndentLess();
    RequestNewLine();
    WriteWord();
    Run.BlockEndMatch = Run.LastTextMatch;
    RoutineBlockClosed();
    --Run.BlockDepth;
}

// The statement after THEN, ELSE or DO. By the guide a BEGIN there stands at
// the level of the statement the word belongs to, and on the word's line
// where the source has it there.
Next Body(Resume resume) {
    Pending.push_back(resume);
    if (!Run.Choices.guide_blocks || Token() != TokBegin) return Next::Statement;
    IndentLess();
    if (TextOnThisSourceLine()) {
        CancelNewLine();
        if (!Run.NewLinePending) EmitSpace();
    }
    return Call(Resume::LevelAfterBlock, Next::Statement);
}

// After ELSE: an IF that keyword If kept on the ELSE's line stands at the
// ELSE's level.
Next ElseBody() {
    if (!Run.ElseIfJoined) return Body(Resume::ElseAfterStatement);
    Run.ElseIfJoined = false;
    Pending.push_back(Resume::ElseAfterStatement);
    return Call(Resume::LevelAfterBlock, Next::Statement);
}

// By the guide a case label's BEGIN keeps the source's line break, at the
// label's level.
void BeginAfterLabel() {
    if (Run.Choices.guide_blocks && Run.LastTokenClass == ClassSymbol &&
        Run.LastTokenChar == ':' && !TextOnThisSourceLine()) {
        RequestNewLine();
    }
}

Next BeginStatement() {
    switch (Token()) {
    case TokBegin:
    case TokAsm:
        BeginAfterLabel();
        RoutineBlockOpened();
        WriteWord();
        OpenLevel();
        ++Run.BlockDepth;
        NextToken();
        return Call(Resume::BlockAfterList, Next::StatementList);
    case TokThen:
        EmitSpace();
        WriteWord();
        OpenLevel();
        NextToken();
        return Body(Resume::ThenAfterStatement);
    case TokDo:
        EmitSpace();
        WriteWord();
        OpenLevel();
        NextToken();
        return Body(Resume::DoAfterStatement);
    case TokRepeat:
        WriteWord();
        OpenLevel();
        NextToken();
        return Call(Resume::RepeatAfterList, Next::StatementList);
    case TokOf:
        EmitSpace();
        WriteWord();
        OpenLevel();
        NextToken();
        return Call(Resume::OfAfterList, Next::StatementList);
    case TokUnit:
        WriteWord();
        EmitSpace();
        NextToken();
        return Call(Resume::UnitAfterList, Next::StatementList);
    case TokTry:
        WriteWord();
        OpenLevel();
        NextToken();
        return Call(Resume::TryAfterList, Next::StatementList);
    default:
        // The empty statement; a simple statement's text is already written.
        return Next::Return;
    }
}

Next Continue(Resume resume) {
    switch (resume) {
    case Resume::ListAfterStatement:
        RequestNewLine();
        if (Token() != TokSemicolon) return Next::Return;
        NextToken();
        return Call(Resume::ListAfterStatement, Next::Statement);
    case Resume::BlockAfterList:
        CloseBlock();
        NextToken();
        return Next::Return;
    case Resume::ThenAfterStatement:
        IndentLess();
        if (Token() != TokElse) return Next::Return;
        // By the guide "end else" stays together where the source has it.
        if (Run.Choices.guide_blocks && Run.LastTextMatch == Run.BlockEndMatch &&
            TextOnThisSourceLine())
            EmitSpace();
        else
            RequestNewLine();
        WriteWord();
        Run.ElseMatch = Run.LastTextMatch;
        OpenLevel();
        NextToken();
        return ElseBody();
    case Resume::ElseAfterStatement:
    case Resume::DoAfterStatement:
        IndentLess();
        return Next::Return;
    case Resume::RepeatAfterList:
        if (Token() != TokUntil) ReportBlockFault("{ \"UNTIL\" expected }", "UNTIL");
        IndentLess();
        WriteWord();
        EmitSpace();
        NextToken();
        return Next::Return;
    case Resume::OfAfterList:
        if (Token() == TokElse) {
            IndentLess();
            WriteWord();
            OpenLevel();
            NextToken();
            return Call(Resume::OfAfterElseList, Next::StatementList);
        }
        [[fallthrough]];
    case Resume::OfAfterElseList:
        IndentLess();
        if (Token() == TokEnd) {
            WriteWord();
            NextToken();
        }
        return Next::Return;
    case Resume::UnitAfterList:
        if (Token() == TokEnd) {
            RequestNewLine();
            IndentLess();
            WriteWord();
            NextToken();
        }
        return Next::Return;
    case Resume::TryAfterList:
    case Resume::TryAfterExceptList:
        // FINALLY or EXCEPT after TRY's statements; after EXCEPT's handlers
        // their ELSE, the statements for every other exception.
        if (resume == Resume::TryAfterList ? Token() == TokFinally || Token() == TokExcept
                                           : Token() == TokElse) {
            const Resume after =
                Token() == TokExcept ? Resume::TryAfterExceptList : Resume::TryAfterHandlerList;
            IndentLess();
            RequestNewLine();
            WriteWord();
            OpenLevel();
            NextToken();
            return Call(after, Next::StatementList);
        }
        [[fallthrough]];
    case Resume::TryAfterHandlerList:
        // Without END the level opened by TRY, FINALLY or EXCEPT stays open.
        if (Token() == TokEnd) {
            IndentLess();
            RequestNewLine();
            WriteWord();
            NextToken();
        }
        return Next::Return;
    case Resume::LevelAfterBlock:
        IndentMore();
        return Next::Return;
    }
    return Next::Return;
}

void Lay(Next what) {
    const std::size_t base = Pending.size();
    for (;;) {
        switch (what) {
        case Next::StatementList:
            what = Call(Resume::ListAfterStatement, Next::Statement);
            break;
        case Next::Statement:
            what = BeginStatement();
            break;
        case Next::Return:
            if (Pending.size() == base) return;
            const Resume resume = Pending.back();
            Pending.pop_back();
            what = Continue(resume);
            break;
        }
    }
}

// Leaves no entries behind when a run is abandoned half way.
struct PendingScope {
    std::size_t Base = Pending.size();
    ~PendingScope() { Pending.resize(Base); }
};

void Lay(Next what);

// The statement that holds an anonymous method goes on after its END at its
// own level, as if the method were not there.
void CloseAnonymousMethod() {
    // A conditional's branch may have restored a state from before it.
    if (Run.AnonymousDepth == 0) return;
    const int i = --Run.AnonymousDepth;
    Run.IndentLength = Run.AnonymousStatementLevel[i];
    Run.InParentheses = Run.AnonymousInParentheses[i];
    Run.InStatementPart = true;
}

// The body of an anonymous method, laid out where its BEGIN is met, inside
// the statement that holds it; the token after its END is the statement's.
void LayAnonymousBody() {
    RoutineBlockOpened();
    WriteWord();
    OpenLevel();
    ++Run.BlockDepth;
    NextToken();
    Lay(Next::StatementList);
    CloseBlock();
    CloseAnonymousMethod();
}

std::int16_t ReadToken() { return TokenSource ? TokenSource() : Scan(); }

}  // namespace

void NextToken() {
    Run.CurrentToken = ReadToken();
    for (;;) {
        if (conditional::InOtherBranch() && Run.CurrentToken != TokEndOfInput) [[unlikely]] {
            conditional::LayOtherBranchToken(Run.CurrentToken);
        } else if (Run.BeginIsAnonymous && Run.CurrentToken == TokBegin) [[unlikely]] {
            Run.BeginIsAnonymous = false;
            LayAnonymousBody();
        } else {
            break;
        }
        Run.CurrentToken = ReadToken();
    }
    // Empty lines at the end stand between no two pieces of text (what the
    // blocks still open write at the end is layout).
    if (Run.CurrentToken == TokEndOfInput) {
        Run.BlankLinePending = false;
        if (Run.TextBlockQuotes != 0) EndOutputInTextBlock();
    }
    if (Run.CurrentToken == TokEndOfInput && !Run.NulReported) {
        if (InputEndedAtNul()) {
            Run.NulReported = true;
            HostReportMessage("{ NUL character: the input ends here }");
        } else if (InputEndedAtCtrlZ()) {
            Run.NulReported = true;
            HostReportMessage("{ Ctrl-Z character: the input ends here }");
        }
    }
}

void FormatStatementList() {
    PendingScope scope;
    Lay(Next::StatementList);
}

void FormatStatement() {
    PendingScope scope;
    Lay(Next::Statement);
}

void SetTokenSource(TokenSourceProc source) { TokenSource = source; }

}  // namespace korvelin
