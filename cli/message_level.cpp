/*
 * Sorts a message by its opening words alone, so the starts listed here must match the engine's
 * wording: an error that begins otherwise is hidden at level Errors.
 */
#include "message_level.h"

namespace korvelin::cli {

namespace {

bool IsError(std::string_view message) {
    for (const std::string_view start :
         {"{ Fatal scanner error", "{ NUL character", "{ Ctrl-Z character", "Illegal input file"})
        if (message.starts_with(start)) return true;
    return false;
}

}  // namespace

bool IsShown(MessageLevel level, std::string_view message) {
    switch (level) {
    case MessageLevel::None: return false;
    case MessageLevel::Errors: return IsError(message);
    case MessageLevel::All: break;
    }
    return true;
}

}  // namespace korvelin::cli
