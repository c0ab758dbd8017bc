/*
 * Runs the engine over one source and puts the result through a chain of checks: the encoding
 * before the run, then a scanner abort, an early end of the input, an unclosed text block and last
 * the comparison of code tokens. The first that fails fills Refusal and stops there. Text may hold
 * output even then, so Refusal has to be looked at before Text is used.
 */
#include "format_source.h"

#include "code_tokens.h"
#include "korvelin/engine.h"
#include "line_writer.h"
#include "message_level.h"
#include "source_text.h"

namespace korvelin::cli {

namespace {

ResultHook Hook = nullptr;

const char* const kLeftAsItIs = "; the file is left as it is";

}  // namespace

void SetResultHook(ResultHook hook) { Hook = hook; }

std::string_view LineEndFor(LineEnd eol, std::string_view source) {
    // With Input the first line alone decides; other line ends further down do not change the
    // choice.
    const bool crlf = eol == LineEnd::CrLf || (eol == LineEnd::Input && FirstLineEndsWithCrLf(source));
    return crlf ? "\r\n" : "\n";
}

void FormatSource(const FormatRequest& request, std::string_view source, FormattedSource& result) {
    result.Text.clear();
    result.Messages.clear();
    result.Refusal.clear();
    const std::string& name = request.ShownName;
    if (const std::string refused = RefusedEncoding(source); !refused.empty()) {
        result.Refusal = name + ": " + refused + "; not formatted";
        return;
    }
    // A UTF-8 byte order mark is no code: it is kept in front of the result
    // rather than handed to the engine as three illegal characters.
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    const std::string_view whole = source;
    const bool marked = source.starts_with(kUtf8Mark);
    if (marked) source.remove_prefix(kUtf8Mark.size());
    // Formatting mostly adds indentation. Room costs nothing until it is
    // written, growing costs a copy: twice the source is plenty.
    result.Text.reserve(2 * source.size() + 4096);
    if (marked) result.Text = kUtf8Mark;
    LineWriter writer(result.Text, LineEndFor(request.Eol, source));
    const std::int16_t status = FormatText(
        source, writer,
        [&](std::string_view message) {
            if (!IsShown(request.Messages, message)) return;
            // The line number is asked for while the engine is reporting, so it is where the
            // scanner stands at that moment.
            result.Messages += name + ":" + std::to_string(ScannerLineNumber()) + ": ";
            result.Messages += message;
            result.Messages += '\n';
        },
        request.Options, request.Choices);
    writer.Finish();
    if (status == FormatAbandoned) {
        result.Refusal = name + ": a fatal scanner error ended the run" + kLeftAsItIs;
        return;
    }
    if (const std::string early = EarlyEnd(whole); !early.empty()) {
        result.Refusal = name + ": " + early + kLeftAsItIs;
        return;
    }
    // Asks about the run just made and takes no argument, so no other run may come between it and
    // FormatText.
    if (const std::uint32_t line = InputEndedInTextBlock()) {
        result.Refusal = UnclosedTextBlock(name, line) + kLeftAsItIs;
        return;
    }
    if (Hook) Hook(result.Text);
    if (request.Verify) {
        // The source lost its mark above, so the result's is left out as well; otherwise the two
        // would differ from the first byte.
        const std::string_view code = std::string_view(result.Text).substr(marked ? kUtf8Mark.size() : 0);
        if (const auto difference = verify::CompareCodeTokens(source, code))
            result.Refusal = name + ":" + std::to_string(difference->SourceLine) +
                             ": formatting would change the code here" + kLeftAsItIs + "\n  (" +
                             difference->What + ")";
    }
}

}  // namespace korvelin::cli
