#include "Review.h"

#include <algorithm>

#include "BigText.h"

namespace korvelin::app {

std::int32_t OutputLineOf(const std::vector<std::uint32_t>& map, std::int32_t inputLine) {
    if (map.empty()) return 0;
    const auto source = static_cast<std::uint32_t>(std::max(inputLine, 0) + 1);
    const auto at = std::lower_bound(map.begin(), map.end(), source);
    return static_cast<std::int32_t>(std::min<std::ptrdiff_t>(at - map.begin(), std::ptrdiff_t(map.size()) - 1));
}

std::int32_t InputLineOf(const std::vector<std::uint32_t>& map, std::int32_t outputLine) {
    if (map.empty()) return 0;
    const auto i = static_cast<std::size_t>(std::clamp<std::int32_t>(outputLine, 0, std::int32_t(map.size()) - 1));
    return std::max<std::int32_t>(static_cast<std::int32_t>(map[i]) - 1, 0);
}

void MarkChanges(TBigText& input, TBigText& output, const std::vector<std::uint32_t>& map) {
    const std::int32_t inputs = input.Count();
    const std::int32_t outputs = output.Count();
    std::vector<bool> same(static_cast<std::size_t>(std::max(inputs, 0)), false);
    // The output lines starting in one source line: [first, next).
    std::int32_t first = 0;
    while (first < outputs) {
        std::int32_t next = first + 1;
        if (static_cast<std::size_t>(first) >= map.size()) {
            output.SetLineMarked(first, true);
            first = next;
            continue;
        }
        const std::uint32_t source = map[static_cast<std::size_t>(first)];
        while (next < outputs && static_cast<std::size_t>(next) < map.size() &&
               map[static_cast<std::size_t>(next)] == source)
            ++next;
        const std::int32_t line = static_cast<std::int32_t>(source) - 1;
        // The bounds tests must come before LineText: a map entry of 0 makes line -1, and an entry
        // past the input would index beyond it.
        const bool unchanged =
            next == first + 1 && line >= 0 && line < inputs && output.LineText(first) == input.LineText(line);
        if (unchanged) same[static_cast<std::size_t>(line)] = true;
        for (std::int32_t i = first; i < next; ++i) output.SetLineMarked(i, !unchanged);
        first = next;
    }
    for (std::int32_t i = 0; i < inputs; ++i) input.SetLineMarked(i, !same[static_cast<std::size_t>(i)]);
}

}  // namespace korvelin::app
