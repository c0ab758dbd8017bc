// Formats arbitrary bytes under arbitrary options (the first nine bytes)
// and engine choices.
// Besides crashes, it checks the host contract and that no code is lost:
// a run that reaches the end of its input keeps every code character and
// every word of the source.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "code_digest.h"
#include "errors.h"
#include "korvelin/engine.h"

using namespace korvelin;

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "format_fuzz: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(FormatOptions)) return 0;
    FormatOptions options;
    std::memcpy(&options, data, sizeof options);
    const std::string_view source(reinterpret_cast<const char*>(data) + sizeof options,
                                  size - sizeof options);

    std::string output;
    bool calledBack = false;
    auto writeText = [&](std::string_view text, TokenClass cls) {
        calledBack = true;
        if (text.size() > 255) Fail("a text longer than 255 characters");
        if (text.find_first_of("\r\n") != std::string_view::npos) Fail("a line end inside a text");
        if (cls > ClassNumber) Fail("a token class out of range");
        output += text;
    };
    auto writeNewLine = [&] {
        calledBack = true;
        output += '\n';
    };
    auto reportMessage = [&](std::string_view text) {
        calledBack = true;
        if (text.size() > 255) Fail("a message longer than 255 characters");
    };
    try {
        // The engine choices by the input's length, so that the inputs kept
        // as seeds and regressions mean what they meant.
        // Every input is then formatted again in the guide's style.
        for (const FormatChoices choices : {FormatChoices{(size & 1) != 0, (size & 2) != 0}, GuideChoices()}) {
            output.clear();
            const std::int16_t result =
                FormatText(source, writeText, writeNewLine, reportMessage, options, choices);
            if (!InRange(options)) Fail("options out of range were accepted");
            if (result == FormatDone) {
                const std::string difference = corpus::CompareCode(source, output);
                if (!difference.empty()) Fail(difference);
            }
        }
    } catch (const ERangeError&) {
        if (InRange(options)) Fail("options in range were refused");
        if (calledBack) Fail("a refused run called the host");
    }
    return 0;
}
