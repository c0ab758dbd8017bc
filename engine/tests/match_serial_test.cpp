// Every match is numbered, also the blanks and line ends whose actions the
// scanner skips and the runs of them it takes at once: the number of the
// word after them tells how many there were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_run.h"
#include "recording_host.h"
#include "scanner.h"

namespace {

using namespace korvelin;
using korvelin::testing::ShowcaseOptions;

// The match numbers of the identifiers of source, as the host saw them.
std::vector<std::uint32_t> IdentifierSerials(const std::string& source, FormatChoices choices) {
    std::vector<std::uint32_t> serials;
    const WriteTextProc writeText = [&](std::string_view, TokenClass cls) {
        if (cls == ClassIdentifier) serials.push_back(CurrentMatchSerial());
    };
    FormatText(source, writeText, [] {}, [](std::string_view) {}, ShowcaseOptions(), choices);
    return serials;
}

TEST(MatchSerial, EachBlankAndLineEndIsAMatch) {
    const std::vector<std::string> gaps = {
        " ", "  ", "\t", " \t \t", std::string(8, ' '), std::string(9, ' '), std::string(17, ' '),
        "\n", "\n\n   ", "\n    \n\t", " \n \n",
        // Longer than the scanner's room for read-ahead input: the run goes
        // on in the next piece.
        std::string(70000, ' '), "\n" + std::string(70000, '\t') + "\n",
    };
    for (const FormatChoices choices : {FormatChoices{}, FormatChoices{true, true}})
        for (const std::string& gap : gaps) {
            const std::vector<std::uint32_t> serials = IdentifierSerials("x" + gap + "y", choices);
            ASSERT_EQ(serials.size(), 2u);
            EXPECT_EQ(serials[1] - serials[0], gap.size() + 1)
                << "gap of " << gap.size() << ", choices " << choices.keep_blank_lines;
        }
}

}  // namespace
