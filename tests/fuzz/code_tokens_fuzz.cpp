// Reads arbitrary bytes into tokens. Besides crashes and reads beyond the
// text, it checks that the tokens lie in order inside the text with their
// lines, that a text reads the same as itself and as itself with CR LF line
// ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "code_tokens.h"

using namespace korvelin::verify;

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "code_tokens_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that the sanitizer sees any read beyond it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string_view view(text);
    const char* last = view.data();
    std::uint32_t line = 1;
    for (const CodeToken& t : ReadCodeTokens(view)) {
        if (t.Text.empty()) Fail("an empty token");
        if (t.Text.data() < last || t.Text.data() + t.Text.size() > view.data() + view.size())
            Fail("a token out of order or outside the text");
        if (t.Line < line) Fail("a token on an earlier line than the one before it");
        last = t.Text.data() + t.Text.size();
        line = t.Line;
    }
    if (CompareCodeTokens(view, view)) Fail("a text differs from itself");
    std::string crlf;
    // Each LF that is a line end alone becomes CR LF: the same line ends,
    // which a text block, being one token, would also see.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf += '\r';
        crlf += text[i];
    }
    if (CompareCodeTokens(view, crlf)) Fail("CR LF line ends read differently from LF");
    return 0;
}
