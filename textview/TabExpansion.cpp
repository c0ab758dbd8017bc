#include "TabExpansion.h"

#include "LineLength.h"

namespace korvelin {
namespace {
constexpr std::size_t kMaxLine = kMaxLineLength;
}

std::string ExpandTabs(std::string_view line, bool* dropped) {
    if (dropped != nullptr) *dropped = false;
    if (line.find('\t') == std::string_view::npos) return std::string(line);
    // One pass: out holds the expanded part, line[next, end) what is still to
    // come. A space inserted into a full line pushes the line's last
    // character out, which is the last of the rest while any rest is left.
    std::string out;
    out.reserve(line.size() < kMaxLine ? line.size() + 16 : kMaxLine);
    std::size_t next = 0;
    std::size_t end = line.size() < kMaxLine ? line.size() : kMaxLine;
    while (next < end) {
        const char c = line[next++];
        if (c != '\t') {
            out += c;
            continue;
        }
        for (std::size_t p = out.size() + 1; p % 8 != 0; ++p) {
            if (out.size() + (end - next) < kMaxLine) {
                out += ' ';
            } else if (next < end) {
                --end;
                out += ' ';
                if (dropped != nullptr) *dropped = true;
            } else if (dropped != nullptr) {
                *dropped = true;
            }
        }
    }
    return out;
}

}  // namespace korvelin
