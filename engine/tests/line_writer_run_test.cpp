// The runs into a LineWriter: the same texts, line ends, messages and result
// as a run through the callbacks that hand each call to a LineWriter.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "korvelin/engine.h"
#include "line_writer.h"

namespace korvelin {
namespace {

// Runs the formatter twice on the same source, once writing straight into a LineWriter and once
// through callbacks that pass each call on to one, and expects equal results, texts and messages.
// Output holds all three, so one comparison covers a run. Further tests fix the exact output for a
// file, a file that cannot be opened, options out of range and a message handler that tries to
// start a run of its own.
struct Output {
    std::int16_t Result = 0;
    std::string Text;
    std::string Messages;  // one a line
    friend bool operator==(const Output&, const Output&) = default;
};

std::ostream& operator<<(std::ostream& os, const Output& o) {
    return os << "result " << o.Result << ", text \"" << o.Text << "\", messages \"" << o.Messages << '"';
}

// One run into a writer over a string, and the messages it reported.
template <typename Run>
Output Collect(Run run) {
    // The writer fills out.Text while the run goes on, and the lambda adds each message with a
    // line end. Finish comes before the return so that the text is complete when it is compared.
    Output out;
    LineWriter writer(out.Text, "\n");
    out.Result = run(writer, [&](std::string_view m) { (out.Messages += m) += '\n'; });
    writer.Finish();
    return out;
}

// The callbacks that korvelin-fmt's host took before it could be written
// into directly.
WriteTextProc TextTo(LineWriter& w) {
    // The callback keeps a reference, so the writer has to outlive the run; in Collect it does.
    return [&w](std::string_view t, TokenClass c) { w.Text(t, c); };
}
WriteNewLineProc NewLineTo(LineWriter& w) {
    return [&w] { w.NewLine(); };
}

Output OfText(const std::string& source, FormatOptions options, FormatChoices choices, bool direct) {
    return Collect([&](LineWriter& w, ReportMessageProc r) {
        return direct ? FormatText(source, w, r, options, choices)
                      : FormatText(source, TextTo(w), NewLineTo(w), r, options, choices);
    });
}

Output OfFile(const std::string& path, FormatOptions options, bool direct) {
    return Collect([&](LineWriter& w, ReportMessageProc r) {
        return direct ? FormatFile(path, w, r, options)
                      : FormatFile(path, TextTo(w), NewLineTo(w), r, options);
    });
}

constexpr FormatOptions kShowcase{2, 2, 2, 2, 0, 2, 0, 0, 3};
constexpr FormatOptions kSourceLayout{3, 3, 0, 0, 1, 1, 1, 1, 0};

TEST(LineWriterRun, WritesWhatTheCallbacksWrite) {
    struct Case {
        const char* What;
        std::string Source;
        FormatOptions Options = kShowcase;
        FormatChoices Choices{};
    };
    const std::string longComment = "{" + std::string(600, 'c') + "}";
    const Case cases[] = {
        {"statements", "program p;\nbegin\n  if a then b := 1 else c(2, 'x');\nend.\n"},
        {"kept blank lines and trailing comments",
         "begin\n  a; // one\n\n\n  b; { two }\nend.\n", kShowcase, {true, true}},
        {"the source's blanks and line ends", "begin  a :=\n 1;   b\nend.\n", kSourceLayout},
        {"texts longer than one piece", "begin " + longComment + " a := " + std::string(300, '9') + " end.\n"},
        {"an unexpected closing word", "begin a end; end; b; until c"},
        {"a fatal scanner error", "begin a; " + std::string(40000, 'z')},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        const Output direct = OfText(c.Source, c.Options, c.Choices, true);
        EXPECT_EQ(direct, OfText(c.Source, c.Options, c.Choices, false)) << c.What;
        // Two runs that both wrote nothing would compare equal, so a source with text must also
        // give some output.
        EXPECT_FALSE(direct.Text.empty() && !c.Source.empty()) << c.What;
    }
}

TEST(LineWriterRun, WritesAFileAsItsText) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("korvelin-writer-" + std::to_string(::getpid()) + ".pas");
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before it is formatted. Its line ends are "\r\n", but the expected text has the writer's
    // "\n".
    std::ofstream(file, std::ios::binary) << "begin\r\nwriteln('a')\r\nend.\r\n";
    const Output out = OfFile(file.string(), kShowcase, true);
    std::filesystem::remove(file);
    EXPECT_EQ(out, (Output{FormatDone, "\nBegin\n  Writeln('a')\nEnd.\n", ""}));
}

TEST(LineWriterRun, ACannotOpenWritesNothing) {
    const Output out = OfFile("/nonexistent/x.pas", kShowcase, true);
    EXPECT_EQ(out, (Output{FormatCannotOpen, "", "Illegal input file: /nonexistent/x.pas\n"}));
}

TEST(LineWriterRun, OptionsOutOfRangeWriteNothing) {
    FormatOptions bad = kShowcase;
    bad.language_version = 5;
    std::string text;
    LineWriter writer(text, "\n");
    bool reported = false;
    // The exception must come before any output or message: the text stays empty and reported
    // stays false, yet the writer can still be finished.
    EXPECT_THROW(FormatText("a", writer, [&](std::string_view) { reported = true; }, bad), ERangeError);
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(text, "");
    EXPECT_FALSE(reported);
}

TEST(LineWriterRun, AMessageCannotStartASecondRun) {
    std::string text, inner;
    LineWriter writer(text, "\n"), innerWriter(inner, "\n");
    // Called for the message about the second "end", which has nothing left to close. The run it
    // starts is refused with a logic_error, which passes out through the outer FormatText to the
    // caller.
    const auto reenter = [&](std::string_view) {
        FormatText("a", innerWriter, [](std::string_view) {}, kShowcase);
    };
    EXPECT_THROW(FormatText("begin a end; end;", writer, reenter, kShowcase), std::logic_error);
    // The writer of the refused run is no longer the engine's.
    EXPECT_EQ(OfText("a", kShowcase, {}, false), (Output{FormatDone, "A\n", ""}));
}

}  // namespace
}  // namespace korvelin
