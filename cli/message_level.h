#pragma once
// Which of the engine's messages --messages lets through.
#include <string_view>

#include "options.h"

namespace korvelin::cli {

// Errors are the messages of a file the engine could not format whole (a
// fatal scanner error, an early end); the others are about its layout (a
// word expected or unexpected, a character no rule knows).
bool IsShown(MessageLevel level, std::string_view message);

}  // namespace korvelin::cli
