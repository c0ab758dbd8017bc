#pragma once
// --lines: some lines of a source formatted, every other one as it stands.
#include <string_view>
#include <vector>

#include "format_source.h"
#include "options.h"

namespace korvelin::cli {

// Formats the whole source and takes the lines of each range from it, at
// the indentation the whole file's formatting gives them. A range grows to
// the nearest lines where the source and the formatted text part with the
// same characters before them (lines joined or split by the formatting stay
// whole), so that no code is lost or doubled. The result is checked as a
// whole file's would be. Never throws for anything in the source.
void FormatLineRanges(const FormatRequest& request, std::string_view source,
                      const std::vector<LineRange>& ranges, FormattedSource& result);

}  // namespace korvelin::cli
