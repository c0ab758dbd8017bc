#include "unified_diff.h"

#include <algorithm>
#include <vector>

#include "quoted_names.h"

namespace korvelin::cli {

namespace {

using Lines = std::vector<std::string_view>;

Lines SplitLines(std::string_view text) {
    Lines lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t n = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return lines;
}

enum class Op : char { Same = ' ', Removed = '-', Added = '+' };

// Beyond this many changed lines the middle is shown as removed and added
// whole: a shortest script's cost grows with the square of its length.
constexpr int kMaxEdits = 2000;

// Myers' shortest edit script of a[a0,a1) into b[b0,b1), appended to ops.
void EditScript(const Lines& a, int a0, int a1, const Lines& b, int b0, int b1, std::vector<Op>& ops) {
    const int n = a1 - a0, m = b1 - b0, max = std::min(n + m, kMaxEdits);
    const int offset = max + 1;
    std::vector<int> v(std::size_t(2 * offset + 1), 0);
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= max && found < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                                   : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && a[a0 + x] == b[b0 + y]) ++x, ++y;
            v[offset + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
        trace.push_back(v);
    }
    if (found < 0) {
        ops.insert(ops.end(), std::size_t(n), Op::Removed);
        ops.insert(ops.end(), std::size_t(m), Op::Added);
        return;
    }
    std::vector<Op> reversed;
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int>& prev = trace[std::size_t(d - 1)];
        const int k = x - y;
        const bool down = k == -d || (k != d && prev[offset + k - 1] < prev[offset + k + 1]);
        const int pk = down ? k + 1 : k - 1;
        const int px = prev[offset + pk], py = px - pk;
        while (x > px + (down ? 0 : 1) && y > py + (down ? 1 : 0)) {
            reversed.push_back(Op::Same);
            --x, --y;
        }
        reversed.push_back(down ? Op::Added : Op::Removed);
        x = px, y = py;
    }
    while (x > 0 && y > 0) {
        reversed.push_back(Op::Same);
        --x, --y;
    }
    ops.insert(ops.end(), reversed.rbegin(), reversed.rend());
}

void AppendLine(std::string& out, char mark, std::string_view line) {
    out += mark;
    out += line;
    if (!line.ends_with('\n')) out += "\n\\ No newline at end of file\n";
}

std::string Range(int start, int count) {
    // A range of no lines names the line before it.
    std::string range = std::to_string(count == 0 ? start : start + 1);
    if (count != 1) range += ',';
    if (count != 1) range += std::to_string(count);
    return range;
}

}  // namespace

std::string UnifiedDiff(const std::string& name, std::string_view before, std::string_view after) {
    if (before == after) return "";
    const Lines a = SplitLines(before), b = SplitLines(after);
    int head = 0;
    while (head < int(a.size()) && head < int(b.size()) && a[head] == b[head]) ++head;
    int tail = 0;
    while (tail < int(a.size()) - head && tail < int(b.size()) - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    std::vector<Op> ops(std::size_t(head), Op::Same);
    EditScript(a, head, int(a.size()) - tail, b, head, int(b.size()) - tail, ops);
    ops.insert(ops.end(), std::size_t(tail), Op::Same);

    constexpr int kContext = 3;
    std::string out = "--- " + QuotedName("a/" + name) + "\n+++ " + QuotedName("b/" + name) + "\n";
    const int total = int(ops.size());
    int i = 0, ai = 0, bi = 0;  // position in ops, a and b
    while (i < total) {
        if (ops[i] == Op::Same) {
            ++i, ++ai, ++bi;
            continue;
        }
        // A hunk: from kContext lines before this change to kContext after
        // the last change that lies within 2 * kContext of the one before.
        const int lead = std::min(kContext, std::min(ai, bi));
        int end = i, lastChange = i;
        while (end < total) {
            if (ops[end] != Op::Same) lastChange = end;
            else if (end - lastChange > 2 * kContext) break;
            ++end;
        }
        end = std::min(total, lastChange + 1 + kContext);
        int aCount = lead, bCount = lead;
        for (int j = i; j < end; ++j) {
            if (ops[j] != Op::Added) ++aCount;
            if (ops[j] != Op::Removed) ++bCount;
        }
        out += "@@ -" + Range(ai - lead, aCount) + " +" + Range(bi - lead, bCount) + " @@\n";
        for (int j = 0; j < lead; ++j) AppendLine(out, ' ', a[ai - lead + j]);
        for (; i < end; ++i) {
            switch (ops[i]) {
            case Op::Same: AppendLine(out, ' ', a[ai++]); ++bi; break;
            case Op::Removed: AppendLine(out, '-', a[ai++]); break;
            case Op::Added: AppendLine(out, '+', b[bi++]); break;
            }
        }
    }
    return out;
}

}  // namespace korvelin::cli
