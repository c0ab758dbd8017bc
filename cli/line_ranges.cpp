#include "line_ranges.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

#include "code_tokens.h"
#include "korvelin/engine.h"

namespace korvelin::cli {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A text split into lines, with what a cut before each line leaves in front
// of it: the characters that are not blanks, in lower case (formatting
// changes blanks, line ends and letter case, nothing else).
struct Lines {
    std::vector<std::size_t> Start;     // Start[i]: offset of line i; one more entry for the end
    std::vector<std::size_t> Before;    // Before[i]: Kept's length before line i
    std::string Kept;

    explicit Lines(std::string_view text) {
        for (std::size_t at = 0; at < text.size();) {
            Start.push_back(at);
            Before.push_back(Kept.size());
            const std::size_t end = text.find('\n', at);
            const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
            for (std::size_t i = at; i < next; ++i)
                if (!std::isspace(static_cast<unsigned char>(text[i])))
                    Kept += char(std::tolower(static_cast<unsigned char>(text[i])));
            at = next;
        }
        Start.push_back(text.size());
        Before.push_back(Kept.size());
    }
    std::size_t Count() const { return Start.size() - 1; }
    bool Empty(std::size_t line) const { return Before[line] == Before[line + 1]; }
};

// A place where the source (before line Source, from 0) and the formatted
// text (before line Output) part with the same characters in front.
struct Cut {
    std::size_t Source = 0, Output = 0;
};

class Cutter {
public:
    Cutter(const Lines& source, const Lines& output, const std::vector<std::uint32_t>& map)
        : source_(source), output_(output), map_(map) {}

    // The cut before source line s, if there is one: before the first output
    // line that starts in line s or later.
    std::optional<Cut> At(std::size_t s) const {
        if (s == 0) return Cut{0, 0};
        if (s >= source_.Count()) return Cut{source_.Count(), output_.Count()};
        const auto first = std::lower_bound(map_.begin(), map_.end(), std::uint32_t(s + 1));
        const std::size_t o = std::size_t(first - map_.begin());
        if (o > output_.Count()) return std::nullopt;
        const std::size_t n = source_.Before[s];
        if (output_.Before[o] != n || source_.Kept.compare(0, n, output_.Kept, 0, n) != 0) return std::nullopt;
        return Cut{s, o};
    }
    Cut AtOrBefore(std::size_t s) const {
        for (;; --s)
            if (const auto cut = At(s)) return *cut;
    }
    Cut AtOrAfter(std::size_t s) const {
        for (;; ++s)
            if (const auto cut = At(s)) return *cut;
    }

private:
    const Lines& source_;
    const Lines& output_;
    const std::vector<std::uint32_t>& map_;
};

}  // namespace

void FormatLineRanges(const FormatRequest& request, std::string_view source,
                      const std::vector<LineRange>& ranges, FormattedSource& result) {
    std::vector<std::uint32_t> map;
    SetOutputLineMap(&map);
    FormattedSource whole;
    FormatSource(request, source, whole);
    SetOutputLineMap(nullptr);
    result.Messages = std::move(whole.Messages);
    result.Refusal = std::move(whole.Refusal);
    result.Text.clear();
    if (!result.Refusal.empty()) return;

    // A byte order mark is in front of both, and outside the lines' code.
    const bool marked = source.starts_with(kUtf8Mark);
    const std::string_view code = source.substr(marked ? kUtf8Mark.size() : 0);
    const std::string_view formatted = std::string_view(whole.Text).substr(marked ? kUtf8Mark.size() : 0);
    const Lines sourceLines(code), outputLines(formatted);
    if (map.size() != outputLines.Count() + (formatted.ends_with('\n') || formatted.empty() ? 1 : 0)) {
        result.Refusal = request.ShownName + ": the formatted lines could not be paired with the source's";
        return;
    }
    if (formatted.ends_with('\n') || formatted.empty()) map.pop_back();  // the empty rest after the last line end
    const Cutter cutter(sourceLines, outputLines, map);

    // Each range grown to its cuts, overlapping ones joined.
    std::vector<std::pair<Cut, Cut>> parts;
    for (const LineRange& range : ranges) {
        const std::size_t first = std::min<std::size_t>(std::size_t(range.First) - 1, sourceLines.Count());
        const std::size_t end = std::min<std::size_t>(std::size_t(range.Last), sourceLines.Count());
        if (first >= end) continue;
        parts.push_back({cutter.AtOrBefore(first), cutter.AtOrAfter(end)});
    }
    std::sort(parts.begin(), parts.end(),
              [](const auto& a, const auto& b) { return a.first.Source < b.first.Source; });

    std::string text(marked ? kUtf8Mark : std::string_view());
    std::size_t done = 0;  // source lines written
    auto sourcePart = [&](std::size_t from, std::size_t to) {
        text.append(code.substr(sourceLines.Start[from], sourceLines.Start[to] - sourceLines.Start[from]));
    };
    for (std::size_t i = 0; i < parts.size();) {
        Cut from = parts[i].first, to = parts[i].second;
        for (++i; i < parts.size() && parts[i].first.Source <= to.Source; ++i)
            if (parts[i].second.Source > to.Source) to = parts[i].second;
        if (from.Source < done) continue;
        sourcePart(done, from.Source);
        // Empty lines the formatting puts in front of a part's first line
        // (before BEGIN, say) are not the source's: as many as it has.
        std::size_t sourceEmpty = 0;
        while (from.Source + sourceEmpty < to.Source && sourceLines.Empty(from.Source + sourceEmpty)) ++sourceEmpty;
        std::size_t o = from.Output, outputEmpty = 0;
        while (o + outputEmpty < to.Output && outputLines.Empty(o + outputEmpty)) ++outputEmpty;
        if (outputEmpty > sourceEmpty) o += outputEmpty - sourceEmpty;
        text.append(formatted.substr(outputLines.Start[o], outputLines.Start[to.Output] - outputLines.Start[o]));
        done = to.Source;
    }
    sourcePart(done, sourceLines.Count());

    if (request.Verify)
        if (const auto difference = verify::CompareCodeTokens(code, std::string_view(text).substr(marked ? 3 : 0))) {
            result.Refusal = request.ShownName + ":" + std::to_string(difference->SourceLine) +
                             ": formatting these lines would change the code here; the file is left as it is\n  (" +
                             difference->What + ")";
            return;
        }
    result.Text = std::move(text);
}

}  // namespace korvelin::cli
