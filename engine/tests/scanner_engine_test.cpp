// The scanner engine on hand-made tables: the matching rule, trailing
// context, line-start rules, the input conventions, end of input and limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "hand_automaton.h"
#include "lexical_rules.h"
#include "scanner.h"

namespace korvelin::testing {
namespace {

// One call of the action: the rule number and the text it saw. Rule 0 is the default action for a
// character that no rule matches.
struct Match {
    int Rule;
    std::string Text;
    friend bool operator==(const Match&, const Match&) = default;
};
std::ostream& operator<<(std::ostream& os, const Match& m) {
    return os << m.Rule << ":\"" << m.Text << '"';
}

// Globals, since the action gets nothing but the rule number. Tests that change PushBacksPerMatch
// rely on SetUp to set it back to 0.
std::vector<Match> Seen;
int PushBacksPerMatch = 0;

void Record(int rule) {
    if (rule == 0)
        Seen.push_back({0, std::string(1, ScannerCurrentChar())});
    else
        Seen.push_back({rule, std::string(TokenText())});
    // Runs after the text has been recorded, so pushing back cannot affect the entry just made.
    for (int i = 0; i < PushBacksPerMatch; ++i) PushBack('q');
}

class ScannerEngine : public ::testing::Test {
protected:
    void SetUp() override {
        Seen.clear();
        PushBacksPerMatch = 0;
        SetScannerOutput(nullptr);
    }
    // Gives the real automaton back, so that later tests in the same program do not scan with the
    // hand-made tables.
    void TearDown() override { UseAutomaton(nullptr, nullptr); }

    // The automaton is selected and the scanner reset before the text is opened, and the start
    // condition is set last. If the scan throws, Seen still holds the matches made until then,
    // which the limit tests read.
    std::vector<Match> Scan(std::string_view text, const HandAutomaton& automaton = Mini()) {
        Seen.clear();
        UseAutomaton(&automaton.Compiled(), &Record);
        ResetScanner();
        OpenScannerText(text);
        SetStartCondition(StartCode);
        EXPECT_EQ(korvelin::Scan(), 0);
        return Seen;
    }
    // The same from a file, which is read into the scanner's own buffer and
    // translated where it lies.
    std::vector<Match> ScanFile(std::string_view text) {
        // mkstemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/korvelin-scan-XXXXXX";
        const int fd = ::mkstemp(name);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
        ::close(fd);
        Seen.clear();
        UseAutomaton(&Mini().Compiled(), &Record);
        ResetScanner();
        EXPECT_TRUE(OpenScannerFile(name));
        SetStartCondition(StartCode);
        EXPECT_EQ(korvelin::Scan(), 0);
        ::unlink(name);
        return Seen;
    }
    // Scan returns 256 at every semicolon of text.
    static void StartStoppingAtSemicolons(std::string_view text) {
        // Takes the place of Record, so Seen is not filled. Rule 6 is the semicolon, and the other
        // matches pass without ending the scan.
        UseAutomaton(&Mini().Compiled(), [](int rule) {
            if (rule == 6) ScannerReturn(256);
        });
        ResetScanner();
        OpenScannerText(text);
        SetStartCondition(StartCode);
    }
    static const HandAutomaton& Mini() {
        // Built once and kept, because the scanner works on the address of its compiled tables.
        static const HandAutomaton mini = MiniLanguage();
        return mini;
    }
};

struct ScanCase {
    const char* Name;
    std::string Input;
    std::vector<Match> Expected;
};

TEST_F(ScannerEngine, MatchesLikeTheMatchingRule) {
    // Rule 5 reports "\n" for CR LF, CR and LF alike. Input without a final line end gets one
    // added, so "x" gives two matches; input that stops at a NUL does not.
    const Match nl{5, "\n"};
    // In "abc" rule 2 covers three characters with its context and ties with rule 3, so the lower
    // number wins and c is read again. In "abcd" rule 3 covers four and wins by length. The case
    // with a NUL passes its length, because a plain literal would be cut there.
    const std::vector<ScanCase> cases = {
        {"trailing context is read again", "abc", {{2, "ab"}, {3, "c"}, nl}},
        {"a longer match beats trailing context", "abcd", {{3, "abcd"}, nl}},
        {"head without its context", "ab c", {{3, "ab"}, {4, " "}, {3, "c"}, nl}},
        {"line start: the lower rule wins a tie", "x", {{1, "x"}, nl}},
        {"line start: the longer match wins", "xy", {{3, "xy"}, nl}},
        {"not at line start after a blank", " x", {{4, " "}, {3, "x"}, nl}},
        {"line start after a newline", "x\nx", {{1, "x"}, nl, {1, "x"}, nl}},
        {"not at line start after a semicolon", "x;x", {{1, "x"}, {6, ";"}, {3, "x"}, nl}},
        {"default action takes one character", "a!!b", {{3, "a"}, {0, "!"}, {0, "!"}, {3, "b"}, nl}},
        {"default action leaves the line start", "!x", {{0, "!"}, {3, "x"}, nl}},
        {"empty input", "", {}},
        {"no empty line after a final line end", "a\n", {{3, "a"}, nl}},
        {"CR LF, lone CR and lone LF end lines", "a\r\nb\rc\nd", {{3, "a"}, nl, {3, "b"}, nl, {3, "c"}, nl, {3, "d"}, nl}},
        {"an empty line between two CR LF", "a\r\n\r\nb", {{3, "a"}, nl, nl, {3, "b"}, nl}},
        {"CR then CR LF is two line ends", "a\r\r\nb", {{3, "a"}, nl, nl, {3, "b"}, nl}},
        {"Ctrl-Z ends the input", "a\x1a b\n", {{3, "a"}, nl}},
        {"Ctrl-Z at a line start adds no line", "a\n\x1a", {{3, "a"}, nl}},
        {"NUL ends the input", std::string("ab\0 b", 5), {{3, "ab"}}},
        {"a 300-character line is read whole", std::string(300, 'z'), {{3, std::string(300, 'z')}, nl}},
        {"a line longer than a piece", std::string(10000, 'z') + " z", {{3, std::string(10000, 'z')}, {4, " "}, {3, "z"}, nl}},
        {"runs that end around sixteen characters",
         std::string(15, 'z') + " " + std::string(16, 'z') + " " + std::string(17, 'z') + " " +
             std::string(33, 'z'),
         {{3, std::string(15, 'z')}, {4, " "}, {3, std::string(16, 'z')}, {4, " "},
          {3, std::string(17, 'z')}, {4, " "}, {3, std::string(33, 'z')}, nl}},
        {"line ends and Ctrl-Z inside long plain text",
         std::string(20, 'z') + "\r\n" + std::string(30, 'z') + "\r" + std::string(25, 'z') + "\x1a" +
             std::string(40, 'z'),
         {{3, std::string(20, 'z')}, nl, {3, std::string(30, 'z')}, nl, {3, std::string(25, 'z')}, nl}},
    };
    // Both ways of input must give the same matches, since text in memory and a file are read
    // through different buffers.
    for (const ScanCase& c : cases) {
        EXPECT_EQ(Scan(c.Input), c.Expected) << c.Name;
        EXPECT_EQ(ScanFile(c.Input), c.Expected) << c.Name << ", from a file";
    }
}

// Line ends that shorten the text (CR LF) close together, and across the
// scanner's blocks of input.
TEST_F(ScannerEngine, ManyShortCrLfLines) {
    for (const int lines : {40, 30000}) {
        std::string input;
        std::vector<Match> expected;
        for (int i = 0; i < lines; ++i) {
            // Words repeat one letter from a to t, which rules out both the x rule and ab before
            // c, so every word is rule 3. Lengths run from 1 to 19, and every third line ends in a
            // lone CR. With 30000 lines the input is about 350000 bytes.
            const std::string word(std::size_t(1 + i % 19), char('a' + i % 20));  // no x
            input += word + (i % 3 == 2 ? "\r" : "\r\n");
            expected.push_back({3, word});
            expected.push_back({5, "\n"});
        }
        EXPECT_EQ(Scan(input), expected) << lines << " lines";
        EXPECT_EQ(ScanFile(input), expected) << lines << " lines, from a file";
    }
}

// A further call after the end returns 0 again without running an action.
TEST_F(ScannerEngine, EndOfInputIsFinal) {
    EXPECT_TRUE(Scan("").empty());
    EXPECT_EQ(korvelin::Scan(), 0);
    EXPECT_TRUE(Seen.empty());
    EXPECT_TRUE(TokenText().empty());
}

// The second scan shows that the answer belongs to the latest input and does not stick from the
// one before.
TEST_F(ScannerEngine, NulIsToldApartFromTheEnd) {
    Scan(std::string("a\0b", 3));
    EXPECT_TRUE(InputEndedAtNul());
    Scan("a");
    EXPECT_FALSE(InputEndedAtNul());
}

// The two semicolons give two returns of 256, and the scan goes on after each. The third call
// reads c and reaches the end, and the fourth stays there. The token text remains readable between
// calls.
TEST_F(ScannerEngine, ReturnCodeEndsTheScan) {
    StartStoppingAtSemicolons("a;b;c");
    EXPECT_EQ(korvelin::Scan(), 256);
    EXPECT_EQ(TokenText(), ";");
    EXPECT_EQ(korvelin::Scan(), 256);
    EXPECT_EQ(korvelin::Scan(), 0);
    EXPECT_EQ(korvelin::Scan(), 0);
}

// The first scan echoes "!?" and the second "!", then the abort writes its letter B on a line of
// its own.
TEST_F(ScannerEngine, EchoesUnmatchedCharactersAndWritesFatalLetters) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    SetScannerOutput(out);
    Scan("a!?b");
    EXPECT_THROW(Scan("!" + std::string(kMaxTokenLength + 1, 'z')), ScannerAbort);
    SetScannerOutput(nullptr);
    // The buffer and its size are final only once the stream is closed, and the buffer must then
    // be freed here. The scanner lets go of the stream first, so it does not keep a closed one.
    std::fclose(out);
    EXPECT_EQ(std::string(text, size), "!?!\nB\n");
    std::free(text);
}

// Returns 0 when the scan ends without an abort, so a test can check both sides of a limit.
char FatalLetter(const std::function<void()>& scan) {
    try {
        scan();
    } catch (const ScannerAbort& abort) {
        return abort.Letter;
    }
    return 0;
}

// One character less than kMaxTokenLength still matches; exactly that many aborts before the
// action runs, so nothing is recorded.
TEST_F(ScannerEngine, LimitsOfOneMatch) {
    EXPECT_EQ(FatalLetter([&] { Scan(std::string(kMaxTokenLength - 1, 'z')); }), 0);
    EXPECT_EQ(Seen.front().Text.size(), std::size_t(kMaxTokenLength - 1));
    EXPECT_EQ(FatalLetter([&] { Scan(std::string(kMaxTokenLength, 'z')); }), 'B');
    EXPECT_TRUE(Seen.empty());
}

TEST_F(ScannerEngine, LimitsOfTheBuffers) {
    std::vector<HandState> states(10);
    // States 2 and 3 lead to state 10, which is added below and loops on letters. The token stays
    // one character under the length limit, so the abort cannot be the one for long tokens.
    states[2].Transitions = states[3].Transitions = {{CharRange('a', 'z'), 10}};
    // Five matches per state fill the match stack before a token is too long.
    states.push_back({{3}, {3, 4, 5, 6, 7}, {{CharRange('a', 'z'), 10}}});
    const HandAutomaton manyMatches(states);
    EXPECT_EQ(FatalLetter([&] { Scan(std::string(kMaxTokenLength - 1, 'q'), manyMatches); }), 'D');

    // State 10 now has no way on, so a single q reaches it and tries to record rule 300.
    states[10] = {{300}, {300}, {}};
    const HandAutomaton bigRule(states);
    EXPECT_EQ(FatalLetter([&] { Scan("q", bigRule); }), 'C');

    // The single match of a pushes back kPushbackSize characters within one action, which is more
    // than the scanner accepts.
    PushBacksPerMatch = kPushbackSize;
    EXPECT_EQ(FatalLetter([&] { Scan("a"); }), 'A');
}

// Pushing back writes where the match was read; the match's text stays.
TEST_F(ScannerEngine, PushingBackKeepsTheMatchText) {
    static std::vector<std::string> texts;
    texts.clear();
    UseAutomaton(&Mini().Compiled(), [](int rule) {
        if (rule != 3) return;
        // Only the first match pushes back; otherwise each q would bring another and the scan
        // would not end. The blank after "de" keeps q apart from "fg".
        const bool first = texts.empty();
        if (first) PushBack('q');
        texts.emplace_back(TokenText());
    });
    ResetScanner();
    OpenScannerText("de fg");
    SetStartCondition(StartCode);
    EXPECT_EQ(korvelin::Scan(), 0);
    EXPECT_EQ(texts, (std::vector<std::string>{"de", "q", "fg"}));
}

// The x is matched by rule 1, so the new run drops the unread words and also begins at a line
// start again.
TEST_F(ScannerEngine, ANewRunSeesOnlyItsOwnInput) {
    StartStoppingAtSemicolons("a; leftover words");
    EXPECT_EQ(korvelin::Scan(), 256);  // the run stops here
    EXPECT_EQ(Scan("x"), (std::vector<Match>{{1, "x"}, {5, "\n"}}));
}

}  // namespace
}  // namespace korvelin::testing
