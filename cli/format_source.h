#pragma once
// One source text formatted in memory, checked before anyone may use it.
#include <string>
#include <string_view>

#include "korvelin/engine.h"
#include "options.h"

namespace korvelin::cli {

struct FormatRequest {
    std::string ShownName;  // the name in messages
    FormatOptions Options;
    LineEnd Eol = LineEnd::Input;
    bool Verify = true;
    FormatChoices Choices{.keep_blank_lines = true, .keep_trailing_comments = true, .explained_messages = true};
    MessageLevel Messages = MessageLevel::All;
};

struct FormattedSource {
    std::string Text;
    std::string Messages;  // the engine's, one "NAME:LINE: message" line each
    std::string Refusal;   // why Text must not be used; "" when it may
};

// Never throws for anything in the source. result's room is reused.
void FormatSource(const FormatRequest& request, std::string_view source, FormattedSource& result);

// The line end the result gets.
std::string_view LineEndFor(LineEnd eol, std::string_view source);

// For tests: changes every result before it is verified.
using ResultHook = void (*)(std::string& formatted);
void SetResultHook(ResultHook hook);

}  // namespace korvelin::cli
